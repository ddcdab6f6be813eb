# The Debian package, made by CPack from what `cmake --install` puts in place:
#   cmake --build BUILD --target package   (or: cd BUILD && cpack -G DEB)
# Its dependencies are worked out from the program's libraries by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME dorvane-hex-editor)
set(CPACK_PACKAGE_VENDOR "The Dorvane authors")
set(CPACK_PACKAGE_CONTACT "The Dorvane authors <authors@dorvane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "hex editor for files of any size")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://dorvane.example.org")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The long description; CPack puts the summary above it as the synopsis and indents each line.
set(CPACK_PACKAGE_DESCRIPTION "Dorvane Hex Editor shows files in tabs as addresses, hexadecimal bytes and
characters, and edits them digit by digit, inserting or overwriting, with
undo and redo. It finds, replaces and goes to offsets, copies and pastes as
hexadecimal digits or text, exports C, C# and Pascal arrays, decodes file
headers through INI structure templates and prints with a preview.

Files of many gigabytes open at once and stay on disk until they change;
every save writes a new file and puts it in place only when it is complete.

The dorvane-hex command compares two files from the command line, finding
insertions and deletions as well as changed bytes.")
include(CPack)
