meta:
  id: zip
  title: ZIP archive
  file-extension: [zip, jar, docx, xlsx, odt, apk]
  xref:
    mime: application/zip
  endian: le
  encoding: UTF-8
doc: |
  A ZIP archive read from its start: each record a "PK" signature and a kind, the local files
  with their data, the central directory's entries and the end of the central directory.
  Written from PKWARE's APPNOTE.TXT (version 6.3.10).
seq:
  - id: records
    type: record
    repeat: eos
types:
  record:
    seq:
      - id: signature
        contents: PK
      - id: kind
        type: u2
        enum: record_kind
      - id: body
        type:
          switch-on: kind
          cases:
            'record_kind::local_file': local_file
            'record_kind::central_directory_entry': central_directory_entry
            'record_kind::end_of_central_directory': end_of_central_directory
            'record_kind::data_descriptor': data_descriptor
  local_file:
    seq:
      - id: version_needed
        type: u2
      - id: flags
        type: u2
      - id: compression
        type: u2
        enum: compression
      - id: modified_time
        type: u2
      - id: modified_date
        type: u2
      - id: crc32
        type: u4
      - id: compressed_size
        type: u4
      - id: uncompressed_size
        type: u4
      - id: name_length
        type: u2
      - id: extra_length
        type: u2
      - id: name
        type: str
        size: name_length
      - id: extra
        size: extra_length
      - id: data
        size: compressed_size
  data_descriptor:
    seq:
      - id: crc32
        type: u4
      - id: compressed_size
        type: u4
      - id: uncompressed_size
        type: u4
  central_directory_entry:
    seq:
      - id: version_made_by
        type: u2
      - id: version_needed
        type: u2
      - id: flags
        type: u2
      - id: compression
        type: u2
        enum: compression
      - id: modified_time
        type: u2
      - id: modified_date
        type: u2
      - id: crc32
        type: u4
      - id: compressed_size
        type: u4
      - id: uncompressed_size
        type: u4
      - id: name_length
        type: u2
      - id: extra_length
        type: u2
      - id: comment_length
        type: u2
      - id: first_disk
        type: u2
      - id: internal_attributes
        type: u2
      - id: external_attributes
        type: u4
      - id: local_header_offset
        type: u4
      - id: name
        type: str
        size: name_length
      - id: extra
        size: extra_length
      - id: comment
        type: str
        size: comment_length
  end_of_central_directory:
    seq:
      - id: this_disk
        type: u2
      - id: directory_disk
        type: u2
      - id: entries_on_this_disk
        type: u2
      - id: entries_in_all
        type: u2
      - id: directory_size
        type: u4
      - id: directory_offset
        type: u4
      - id: comment_length
        type: u2
      - id: comment
        type: str
        size: comment_length
enums:
  record_kind:
    0x0403: local_file
    0x0201: central_directory_entry
    0x0605: end_of_central_directory
    0x0807: data_descriptor
  compression:
    0: stored
    8: deflated
    9: deflate64
    12: bzip2
    14: lzma
    93: zstandard
    95: xz
