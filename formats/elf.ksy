meta:
  id: elf
  title: Executable and Linkable Format
  file-extension: [elf, o, so]
  xref:
    mime: application/x-elf
doc: |
  An ELF object, executable or shared library: the identification bytes, then the header in the
  class (32 or 64 bits) and byte order they name, with the program and section header tables it
  points to. Written from the System V ABI, chapter 4 (Object Files).
seq:
  - id: magic
    contents: [0x7f, "ELF"]
  - id: word_size
    type: u1
    enum: word_size
  - id: byte_order
    type: u1
    enum: byte_order
  - id: ident_version
    type: u1
  - id: os_abi
    type: u1
  - id: abi_version
    type: u1
  - id: ident_padding
    size: 7
  - id: header
    type: header
types:
  header:
    meta:
      endian:
        switch-on: _root.byte_order
        cases:
          'byte_order::little': le
          'byte_order::big': be
    seq:
      - id: object_type
        type: u2
        enum: object_type
      - id: machine
        type: u2
      - id: version
        type: u4
      - id: entry
        type: address
      - id: program_headers_offset
        type: address
      - id: section_headers_offset
        type: address
      - id: flags
        type: u4
      - id: header_size
        type: u2
      - id: program_header_size
        type: u2
      - id: program_header_count
        type: u2
      - id: section_header_size
        type: u2
      - id: section_header_count
        type: u2
      - id: section_names_index
        type: u2
    instances:
      program_headers:
        pos: program_headers_offset.value
        size: program_header_size
        type: program_header
        repeat: expr
        repeat-expr: program_header_count
      section_headers:
        pos: section_headers_offset.value
        size: section_header_size
        type: section_header
        repeat: expr
        repeat-expr: section_header_count
    types:
      address:
        seq:
          - id: value32
            type: u4
            if: _root.word_size == word_size::bits32
          - id: value64
            type: u8
            if: _root.word_size == word_size::bits64
        instances:
          value:
            value: '_root.word_size == word_size::bits32 ? value32 : value64'
      program_header:
        seq:
          - id: segment_type
            type: u4
            enum: segment_type
          - id: flags64
            type: u4
            if: _root.word_size == word_size::bits64
          - id: offset
            type: address
          - id: virtual_address
            type: address
          - id: physical_address
            type: address
          - id: file_size
            type: address
          - id: memory_size
            type: address
          - id: flags32
            type: u4
            if: _root.word_size == word_size::bits32
          - id: alignment
            type: address
      section_header:
        seq:
          - id: name_offset
            type: u4
          - id: section_type
            type: u4
            enum: section_type
          - id: flags
            type: address
          - id: address
            type: address
          - id: offset
            type: address
          - id: size
            type: address
          - id: link
            type: u4
          - id: info
            type: u4
          - id: alignment
            type: address
          - id: entry_size
            type: address
enums:
  word_size:
    1: bits32
    2: bits64
  byte_order:
    1: little
    2: big
  object_type:
    0: none
    1: relocatable
    2: executable
    3: shared
    4: core
  segment_type:
    0: unused
    1: load
    2: dynamic
    3: interpreter
    4: note
    5: shlib
    6: program_header
    7: tls
    0x6474e550: gnu_eh_frame
    0x6474e551: gnu_stack
    0x6474e552: gnu_relro
    0x6474e553: gnu_property
  section_type:
    0: null_section
    1: program_bits
    2: symbol_table
    3: string_table
    4: relocations_with_addends
    5: symbol_hash
    6: dynamic
    7: note
    8: no_bits
    9: relocations
    10: shlib
    11: dynamic_symbols
    14: init_array
    15: fini_array
    16: preinit_array
    17: group
    18: symbol_table_index
    0x6ffffff6: gnu_hash
    0x6ffffffd: gnu_version_definitions
    0x6ffffffe: gnu_version_needs
    0x6fffffff: gnu_version_symbols
