meta:
  id: gzip
  title: gzip compressed file
  file-extension: [gz, tgz]
  xref:
    mime: application/gzip
  endian: le
  encoding: ISO-8859-1
doc: |
  One gzip member: the header with its optional parts, the deflate data, and the trailer with
  the CRC-32 and length of the uncompressed data. Written from RFC 1952.
seq:
  - id: magic
    contents: [0x1f, 0x8b]
  - id: method
    type: u1
    enum: method
  - id: flags
    type: flags
  - id: modified_time
    type: u4
  - id: extra_flags
    type: u1
  - id: operating_system
    type: u1
    enum: operating_system
  - id: extra
    type: extra_field
    if: flags.has_extra
  - id: file_name
    type: strz
    if: flags.has_name
  - id: comment
    type: strz
    if: flags.has_comment
  - id: header_crc16
    type: u2
    if: flags.has_header_crc
  - id: deflated
    size: _io.size - _io.pos - 8
  - id: crc32
    type: u4
  - id: uncompressed_size_mod_2_32
    type: u4
types:
  flags:
    seq:
      - id: reserved
        type: b3
      - id: has_comment
        type: b1
      - id: has_name
        type: b1
      - id: has_extra
        type: b1
      - id: has_header_crc
        type: b1
      - id: is_text
        type: b1
  extra_field:
    seq:
      - id: length
        type: u2
      - id: data
        size: length
enums:
  method:
    8: deflate
  operating_system:
    0: fat
    1: amiga
    2: vms
    3: unix
    4: vm_cms
    5: atari_tos
    6: hpfs
    7: macintosh
    8: z_system
    9: cp_m
    10: tops_20
    11: ntfs
    12: qdos
    13: acorn_riscos
    255: unknown
