meta:
  id: bmp
  title: Windows bitmap image
  file-extension: [bmp, dib]
  xref:
    mime: image/bmp
  endian: le
doc: |
  A Windows device-independent bitmap file: the file header, the bitmap's own header (in its
  OS/2 core form of 12 bytes or one of the Windows forms of 40 bytes and more), the colour table
  and the pixels from the offset the file header gives. Written from the Win32 documentation of
  BITMAPFILEHEADER, BITMAPCOREHEADER and BITMAPINFOHEADER to BITMAPV5HEADER.
seq:
  - id: file_header
    type: file_header
  - id: header_size
    type: u4
  - id: header
    size: header_size - 4
    type:
      switch-on: header_size
      cases:
        12: core_header
        _: info_header
  - id: color_table
    size: file_header.pixels_offset - _io.pos
instances:
  pixels:
    pos: file_header.pixels_offset
    size-eos: true
types:
  file_header:
    seq:
      - id: magic
        contents: BM
      - id: file_size
        type: u4
      - id: reserved1
        type: u2
      - id: reserved2
        type: u2
      - id: pixels_offset
        type: u4
  core_header:
    seq:
      - id: width
        type: u2
      - id: height
        type: u2
      - id: planes
        type: u2
      - id: bits_per_pixel
        type: u2
  info_header:
    seq:
      - id: width
        type: s4
      - id: height
        type: s4
        doc: Positive for rows from the bottom up, negative for rows from the top down.
      - id: planes
        type: u2
      - id: bits_per_pixel
        type: u2
      - id: compression
        type: u4
        enum: compression
      - id: image_size
        type: u4
      - id: x_pixels_per_metre
        type: s4
      - id: y_pixels_per_metre
        type: s4
      - id: colors_used
        type: u4
      - id: colors_important
        type: u4
      - id: masks
        type: masks
        if: _io.size - _io.pos >= 12
      - id: rest
        size-eos: true
  masks:
    seq:
      - id: red
        type: u4
      - id: green
        type: u4
      - id: blue
        type: u4
      - id: alpha
        type: u4
        if: not _io.eof
enums:
  compression:
    0: rgb
    1: rle8
    2: rle4
    3: bitfields
    4: jpeg
    5: png
    6: alpha_bitfields
