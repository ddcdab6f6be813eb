meta:
  id: png
  title: Portable Network Graphics image
  file-extension: png
  xref:
    mime: image/png
  endian: be
  encoding: ISO-8859-1
doc: |
  A PNG image: the eight-byte signature, then chunks, each a length, a four-letter type, the
  data and a CRC-32 of the type and data. The image ends with the IEND chunk. Written from the
  W3C's Portable Network Graphics recommendation (third edition).
seq:
  - id: signature
    contents: [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]
  - id: chunks
    type: chunk
    repeat: until
    repeat-until: _.kind == "IEND" or _io.eof
types:
  chunk:
    seq:
      - id: length
        type: u4
      - id: kind
        type: str
        size: 4
      - id: data
        size: length
        type:
          switch-on: kind
          cases:
            '"IHDR"': header
            '"PLTE"': palette
            '"tEXt"': text
            '"pHYs"': pixel_size
            '"tIME"': modified
            '"gAMA"': gamma
      - id: crc
        type: u4
  header:
    seq:
      - id: width
        type: u4
      - id: height
        type: u4
      - id: bit_depth
        type: u1
      - id: color_type
        type: u1
        enum: color_type
      - id: compression_method
        type: u1
      - id: filter_method
        type: u1
      - id: interlace_method
        type: u1
        enum: interlace
  palette:
    seq:
      - id: colors
        type: rgb
        repeat: eos
  rgb:
    seq:
      - id: red
        type: u1
      - id: green
        type: u1
      - id: blue
        type: u1
  text:
    seq:
      - id: keyword
        type: strz
      - id: value
        type: str
        size-eos: true
  pixel_size:
    seq:
      - id: per_unit_x
        type: u4
      - id: per_unit_y
        type: u4
      - id: unit
        type: u1
        enum: unit
  modified:
    seq:
      - id: year
        type: u2
      - id: month
        type: u1
      - id: day
        type: u1
      - id: hour
        type: u1
      - id: minute
        type: u1
      - id: second
        type: u1
  gamma:
    seq:
      - id: gamma_times_100000
        type: u4
enums:
  color_type:
    0: greyscale
    2: truecolor
    3: indexed
    4: greyscale_alpha
    6: truecolor_alpha
  interlace:
    0: none
    1: adam7
  unit:
    0: unknown
    1: metre
