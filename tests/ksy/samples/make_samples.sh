#!/usr/bin/env bash
# Makes a corpus of sample files for the gallery's format definitions, each written by the tool
# that really produces that format (ImageMagick, zip, gcc, mke2fs, Python's own modules...), so
# that a parse of them can be judged against the reference toolchain. Usage: make_samples.sh OUTDIR
#
# Writes OUTDIR/<format id>/<name> and OUTDIR/manifest.tsv (definition path relative to the
# gallery root, TAB, sample path relative to OUTDIR). A sample may be listed under several
# definitions (a PE file is also a DOS MZ file). Fixed inputs, seeds and timestamps keep most
# samples the same from run to run; a tool that insists on fresh randomness (key generators,
# filesystem UUIDs where they cannot be set) makes the few that differ.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../../.." && pwd)"
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }

"$repo/scripts/deps.sh" imagemagick zip unzip gzip cpio e2fsprogs dosfstools mtools gdisk parted \
  xorriso cryptsetup-bin qemu-utils u-boot-tools cc65 zmakebas grub-common otf2bdf xfonts-utils \
  device-tree-compiler gettext sqlite3 openssl gnupg openssh-client efitools default-jdk-headless \
  gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 lld llvm fonts-dejavu-core \
  liblcms2-utils icc-profiles-free sox vorbis-tools vpx-tools admesh abcmidi id3v2 mkbootimg \
  android-sdk-libsparse-utils wixl protobuf-compiler php-cli ruby \
  python3 python3-pyshp python3-scapy python3-dnspython python3-bson python3-msgpack \
  python3-mutagen python3-websockets dcmtk rpm >&2

mkdir -p "$1"
out="$(cd "$1" && pwd)"
# Emptied before use, so only ever a folder this script made (or an empty one).
if [ -n "$(ls -A "$out")" ] && [ ! -f "$out/manifest.tsv" ]; then
  echo "make_samples: $out holds other files; give a new or empty folder" >&2
  exit 2
fi
find "$out" -mindepth 1 -delete
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Debian's modules live with Debian's interpreter, whatever python3 comes first in PATH.
py=/usr/bin/python3
im=$(command -v convert-im6.q16 || command -v magick || command -v convert)
export SOURCE_DATE_EPOCH=1700000000 TZ=UTC LC_ALL=C.UTF-8
export E2FSPROGS_FAKE_TIME=$SOURCE_DATE_EPOCH
stamp=202311142213.20 # SOURCE_DATE_EPOCH for touch -t

manifest="$out/manifest.tsv"
: >"$manifest"
# record KSY SAMPLE...: lists samples (relative to OUTDIR) under a definition.
record() {
  local ksy="$1" s
  shift
  for s in "$@"; do
    [ -s "$out/$s" ] || { echo "make_samples: $s was not made" >&2; return 1; }
    printf '%s\t%s\n' "$ksy" "$s" >>"$manifest"
  done
}
# quiet CMD...: runs a chatty tool, showing what it said only when it fails.
quiet() {
  local said
  if ! said=$("$@" 2>&1); then
    printf '%s\n' "$said" >&2
    return 1
  fi
}
# dir ID: the folder of a format's samples, made on first use.
dir() { mkdir -p "$out/$1" && echo "$out/$1"; }
# A fresh scratch folder for one generator.
scratch() { local d="$work/$1" && mkdir -p "$d" && echo "$d"; }

# ------------------------------------------------------------------ images (ImageMagick)
images() {
  local d s
  s=$(scratch images)
  # One picture of each kind to convert from: colour, grey, with transparency.
  "$im" -size 48x32 gradient:'#d02030-#2040e0' "$s/rgb.miff"
  "$im" -size 20x20 xc:none -fill '#10a040' -draw 'circle 10,10 10,3' "$s/alpha.miff"
  "$im" -size 31x17 gradient:black-white -colorspace Gray "$s/gray.miff"
  local no_dates=(-define 'png:exclude-chunks=date,time')

  d=$(dir png)
  "$im" "$s/rgb.miff" "${no_dates[@]}" "$d/rgb.png"
  "$im" "$s/alpha.miff" "${no_dates[@]}" -set comment 'drawn by ImageMagick' "$d/rgba_text.png"
  "$im" "$s/gray.miff" "${no_dates[@]}" -depth 16 "$d/gray16.png"
  "$im" "$s/rgb.miff" "${no_dates[@]}" -colors 8 "PNG8:$d/palette.png"
  "$im" "$s/rgb.miff" "${no_dates[@]}" -interlace PNG -gamma 1.0 "$d/interlaced.png"
  # A download cut short: the parse must stop inside the image data, with what it read so far.
  head -c 120 "$d/rgb.png" >"$d/truncated.png"
  record image/png.ksy png/rgb.png png/rgba_text.png png/gray16.png png/palette.png png/interlaced.png \
    png/truncated.png

  d=$(dir gif)
  "$im" "$s/rgb.miff" "$d/still.gif"
  "$im" -delay 10 -loop 0 "$s/alpha.miff" \( "$s/alpha.miff" -rotate 90 \) \( "$s/alpha.miff" -negate \) \
    -set comment 'three frames' "$d/animated.gif"
  "$im" "$s/gray.miff" -interlace GIF "$d/gray_interlaced.gif"
  record image/gif.ksy gif/still.gif gif/animated.gif gif/gray_interlaced.gif

  d=$(dir bmp)
  "$im" "$s/rgb.miff" "BMP3:$d/v3_24bit.bmp"
  "$im" "$s/alpha.miff" "BMP:$d/v5_alpha.bmp"
  "$im" "$s/rgb.miff" "BMP2:$d/v2_os2.bmp"
  "$im" "$s/rgb.miff" -colors 16 -type Palette "BMP3:$d/v3_palette.bmp"
  "$im" "$s/gray.miff" -type Palette -compress RLE "BMP3:$d/v3_rle8.bmp"
  record image/bmp.ksy bmp/v3_24bit.bmp bmp/v5_alpha.bmp bmp/v2_os2.bmp bmp/v3_palette.bmp bmp/v3_rle8.bmp

  d=$(dir jpeg)
  "$im" "$s/rgb.miff" -quality 80 "$d/baseline.jpg"
  "$im" "$s/rgb.miff" -interlace JPEG -set comment 'progressive' "$d/progressive.jpg"
  "$im" "$s/gray.miff" -sampling-factor 1x1 "$d/gray.jpg"
  "$im" "$s/rgb.miff" -profile /usr/share/color/icc/sRGB.icc "$d/icc_profile.jpg"
  record image/jpeg.ksy jpeg/baseline.jpg jpeg/progressive.jpg jpeg/gray.jpg jpeg/icc_profile.jpg

  d=$(dir ico)
  "$im" "$s/alpha.miff" -define icon:auto-resize=16,32 "$d/two_sizes.ico"
  "$im" "$s/alpha.miff" -resize 48x48 -define png:exclude-chunks=date,time -define icon:auto-resize=256 "$d/png_inside.ico"
  "$im" "$s/rgb.miff" -resize 16x16! "$d/single.ico"
  record image/ico.ksy ico/two_sizes.ico ico/png_inside.ico ico/single.ico

  d=$(dir pcx)
  "$im" "$s/rgb.miff" "$d/truecolor.pcx"
  "$im" "$s/rgb.miff" -colors 16 -type Palette "$d/palette.pcx"
  "$im" "$s/gray.miff" -monochrome "$d/mono.pcx"
  record image/pcx.ksy pcx/truecolor.pcx pcx/palette.pcx pcx/mono.pcx

  d=$(dir pcx_dcx)
  "$im" "$s/rgb.miff" "$s/gray.miff" "$s/alpha.miff" "DCX:$d/three_pages.dcx"
  "$im" "$s/rgb.miff" "DCX:$d/one_page.dcx"
  record image/pcx_dcx.ksy pcx_dcx/three_pages.dcx pcx_dcx/one_page.dcx

  d=$(dir tga)
  "$im" "$s/rgb.miff" -compress None "$d/truecolor.tga"
  "$im" "$s/alpha.miff" -compress RLE "$d/rle_alpha.tga"
  "$im" "$s/rgb.miff" -colors 16 -type Palette "$d/colormap.tga"
  "$im" "$s/gray.miff" -type Grayscale "$d/gray.tga"
  record image/tga.ksy tga/truecolor.tga tga/rle_alpha.tga tga/colormap.tga tga/gray.tga

  d=$(dir xwd)
  "$im" "$s/rgb.miff" "$d/truecolor.xwd"
  "$im" "$s/rgb.miff" -colors 16 -type Palette "$d/palette.xwd"
  record image/xwd.ksy xwd/truecolor.xwd xwd/palette.xwd

  # A TIFF file is an Exif structure: byte order mark, version 42, the first IFD.
  d=$(dir exif)
  "$im" "$s/rgb.miff" -compress None -endian LSB "$d/little_endian.tif"
  "$im" "$s/gray.miff" -compress LZW -endian MSB "$d/big_endian.tif"
  record image/exif.ksy exif/little_endian.tif exif/big_endian.tif

  # Little CMS writes version 4 profiles; the device links join its built-in colour spaces.
  # DICOM files from an uncompressed bitmap, then re-encoded with implicit value representations.
  d=$(dir dicom)
  "$im" "$s/gray.miff" "BMP3:$s/gray.bmp"
  img2dcm -q -i BMP "$s/gray.bmp" "$d/explicit_little.dcm"
  dcmconv -q +ti "$d/explicit_little.dcm" "$d/implicit_little.dcm"
  record image/dicom.ksy dicom/explicit_little.dcm dicom/implicit_little.dcm

  d=$(dir icc_4)
  quiet linkicc "-o$d/srgb_to_lab.icc" -c0 '-dsRGB to Lab' '*sRGB' '*Lab'
  quiet linkicc "-o$d/gray_to_srgb.icc" -x '*Gray22' '*sRGB'
  quiet linkicc "-o$d/srgb_to_xyz_8bit.icc" -8 -n9 '*sRGB' '*XYZ'
  record image/icc_4.ksy icc_4/srgb_to_lab.icc icc_4/gray_to_srgb.icc icc_4/srgb_to_xyz_8bit.icc
}

# ------------------------------------------------------------------ archives
archives() {
  local d s
  s=$(scratch archives)
  mkdir -p "$s/tree/docs"
  printf 'Hello from the sample corpus.\n' >"$s/tree/hello.txt"
  seq 1 400 >"$s/tree/docs/numbers.txt"
  printf '\x00\x01\x02\x03binary\xff\xfe' >"$s/tree/docs/bytes.bin"
  find "$s/tree" -exec touch -h -t "$stamp" {} +

  d=$(dir zip)
  (cd "$s/tree" && zip -q -X -r "$d/deflated.zip" hello.txt docs)
  (cd "$s/tree" && zip -q -X -0 "$d/stored.zip" hello.txt docs/bytes.bin)
  (cd "$s/tree" && zip -q -X -z "$d/commented.zip" hello.txt <<<'an archive comment')
  record archive/zip.ksy zip/deflated.zip zip/stored.zip zip/commented.zip

  d=$(dir gzip)
  gzip -n -9 -c "$s/tree/docs/numbers.txt" >"$d/numbers.txt.gz"
  (cd "$s/tree" && gzip -N -1 -c hello.txt >"$d/named.txt.gz")
  record archive/gzip.ksy gzip/numbers.txt.gz gzip/named.txt.gz

  d=$(dir cpio_old_le)
  (cd "$s/tree" && find . | LC_ALL=C sort | cpio --quiet -o -H bin --reproducible >"$d/tree.cpio")
  (cd "$s/tree" && printf 'hello.txt\n' | cpio --quiet -o -H bin --reproducible >"$d/one_file.cpio")
  record archive/cpio_old_le.ksy cpio_old_le/tree.cpio cpio_old_le/one_file.cpio

  d=$(dir android_img)
  head -c 3000 /dev/zero | tr '\0' 'K' >"$s/kernel"
  (cd "$s/tree" && printf 'hello.txt\n' | cpio --quiet -o -H newc --reproducible | gzip -n >"$s/ramdisk")
  printf 'dtb bytes' >"$s/dtb"
  mkbootimg --kernel "$s/kernel" --ramdisk "$s/ramdisk" --cmdline 'console=ttyS0' \
    --board sample --header_version 0 -o "$d/v0.img"
  mkbootimg --kernel "$s/kernel" --ramdisk "$s/ramdisk" --dtb "$s/dtb" --os_version 11.0.0 \
    --os_patch_level 2023-11 --header_version 2 --pagesize 4096 -o "$d/v2.img"
  record archive/android_img.ksy android_img/v0.img android_img/v2.img

  d=$(dir android_sparse)
  mke2fs -q -t ext2 -b 1024 -d "$s/tree" -U 01234567-89ab-cdef-0123-456789abcdef \
    -E hash_seed=89abcdef-0123-4567-89ab-cdef01234567 "$s/fs.img" 512 >/dev/null
  img2simg "$s/fs.img" "$d/ext2.simg"
  img2simg "$s/fs.img" "$d/ext2_4k.simg" 4096
  record archive/android_sparse.ksy android_sparse/ext2.simg android_sparse/ext2_4k.simg

  # xorriso compresses files inside an image; a file's zisofs data is cut out of the image at
  # the address xorriso reports, up to the end that its last block pointer gives.
  d=$(dir zisofs)
  seq 1 20000 >"$s/numbers.txt"
  head -c 70000 /dev/zero | tr '\0' 'z' >"$s/letters.txt"
  local name size lba
  for name in numbers:32k letters:64k; do
    size=${name#*:} name=${name%:*}
    quiet xorriso -no_rc -outdev "$s/$name.iso" -map "$s/$name.txt" "/$name.txt" \
      -zisofs block_size="$size" -set_filter --zisofs "/$name.txt" -- -commit
    lba=$(xorriso -no_rc -indev "$s/$name.iso" -find "/$name.txt" -exec report_lba -- 2>&1 |
      awk -F' *, *' '/^File data lba:/ { print $2 }')
    "$py" - "$s/$name.iso" "$((lba * 2048))" "$d/$name.zisofs" <<'EOF'
import struct, sys
image, start, target = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(image, "rb") as f:
    f.seek(start)
    head = f.read(16)
    size, _, block_log2 = struct.unpack_from("<IBB", head, 8)
    blocks = -(-size // (1 << block_log2))
    pointers = struct.unpack("<%dI" % (blocks + 1), f.read(4 * (blocks + 1)))
    f.seek(start)
    data = f.read(pointers[-1])
open(target, "wb").write(data)
EOF
  done
  record archive/zisofs.ksy zisofs/numbers.zisofs zisofs/letters.zisofs

  d=$(dir rpm)
  cat >"$s/sample.spec" <<'EOF'
Name: sample
Version: 1.0
Release: 1
Summary: A sample package
License: MIT
BuildArch: noarch
%description
A package made for a test corpus.
%install
mkdir -p %{buildroot}/usr/share/sample
echo hello > %{buildroot}/usr/share/sample/hello.txt
%files
/usr/share/sample/hello.txt
EOF
  local rpmdefs=(--define "_topdir $s/rpmbuild" --define "_dbpath $s/rpmdb" --define '_buildhost sample'
    --define 'use_source_date_epoch_as_buildtime 1' --define 'clamp_mtime_to_source_date_epoch 1')
  quiet rpmbuild -bb "${rpmdefs[@]}" "$s/sample.spec"
  quiet rpmbuild -bs "${rpmdefs[@]}" "$s/sample.spec"
  cp "$s/rpmbuild/RPMS/noarch/sample-1.0-1.noarch.rpm" "$d/binary.rpm"
  cp "$s/rpmbuild/SRPMS/sample-1.0-1.src.rpm" "$d/source.src.rpm"
  record archive/rpm.ksy rpm/binary.rpm rpm/source.src.rpm
}

# ------------------------------------------------------------------ executables
executables() {
  local d s
  s=$(scratch executables)
  cat >"$s/hello.c" <<'EOF'
#include <stdio.h>
static const char greeting[] = "hello, sample";
int counter = 3;
int twice(int x) { return 2 * x; }
int main(void) { puts(greeting); return twice(counter) - 6; }
EOF
  cat >"$s/lib.c" <<'EOF'
int shared_value = 42;
int add(int a, int b) { return a + b + shared_value; }
EOF

  d=$(dir elf)
  gcc -O1 -c "$s/hello.c" -o "$d/x86_64.o"
  gcc -O1 "$s/hello.c" -o "$d/x86_64_pie"
  gcc -O1 -s -static "$s/hello.c" -o "$d/x86_64_static_stripped"
  gcc -O1 -shared -fPIC "$s/lib.c" -o "$d/x86_64_shared.so"
  clang -target aarch64-linux-gnu -O1 -c "$s/lib.c" -o "$d/aarch64.o"
  clang -target mips-linux-gnu -O1 -c "$s/lib.c" -o "$d/mips_be32.o"
  clang -target i386-linux-gnu -O1 -c "$s/lib.c" -o "$d/i386.o"
  record executable/elf.ksy elf/x86_64.o elf/x86_64_pie elf/x86_64_static_stripped elf/x86_64_shared.so \
    elf/aarch64.o elf/mips_be32.o elf/i386.o

  d=$(dir microsoft_pe)
  cat >"$s/app.rc" <<'EOF'
1 VERSIONINFO
FILEVERSION 1,2,3,4
BEGIN
  BLOCK "StringFileInfo"
  BEGIN
    BLOCK "040904b0"
    BEGIN
      VALUE "ProductName", "Sample"
    END
  END
END
STRINGTABLE
BEGIN
  1 "first string"
  2 "second string"
END
EOF
  x86_64-w64-mingw32-windres "$s/app.rc" -O coff -o "$s/app_rc.o"
  x86_64-w64-mingw32-gcc -O1 -s -Wl,--no-insert-timestamp "$s/hello.c" "$s/app_rc.o" -o "$d/console.exe"
  x86_64-w64-mingw32-gcc -O1 -s -shared -Wl,--no-insert-timestamp "$s/lib.c" -o "$d/library.dll"
  x86_64-w64-mingw32-gcc -O1 -mwindows -Wl,--no-insert-timestamp "$s/hello.c" -o "$d/gui_symbols.exe"
  record executable/microsoft_pe.ksy microsoft_pe/console.exe microsoft_pe/library.dll microsoft_pe/gui_symbols.exe
  record executable/dos_mz.ksy microsoft_pe/console.exe microsoft_pe/library.dll

  d=$(dir windows_resource_file)
  x86_64-w64-mingw32-windres "$s/app.rc" -O res -o "$d/app.res"
  printf '1 RCDATA { "raw", 1, 2L }\n2 MENU { POPUP "&File" { MENUITEM "E&xit", 100 } }\n' >"$s/menu.rc"
  x86_64-w64-mingw32-windres "$s/menu.rc" -O res -o "$d/menu.res"
  record windows/windows_resource_file.ksy windows_resource_file/app.res windows_resource_file/menu.res

  d=$(dir java_class)
  mkdir -p "$s/java"
  cat >"$s/java/Hello.java" <<'EOF'
public class Hello implements Runnable {
    static final long BIG = 1234567890123L;
    static final double PI = 3.14159;
    private final String name;
    Hello(String name) { this.name = name; }
    public void run() { System.out.println("hello, " + name + " " + BIG + " " + PI); }
    public static void main(String[] args) { new Hello(args.length > 0 ? args[0] : "sample").run(); }
}
EOF
  cat >"$s/java/Colour.java" <<'EOF'
public enum Colour { RED, GREEN, BLUE; float weight() { return ordinal() * 0.5f; } }
EOF
  javac -nowarn -d "$s/java" "$s/java/Hello.java" "$s/java/Colour.java"
  cp "$s/java/Hello.class" "$s/java/Colour.class" "$d/"
  record executable/java_class.ksy java_class/Hello.class java_class/Colour.class

  d=$(dir mach_o)
  clang -target x86_64-apple-macos11 -O1 -c "$s/lib.c" -o "$d/x86_64.o"
  clang -target arm64-apple-macos11 -O1 -c "$s/lib.c" -o "$d/arm64.o"
  printf 'int main(void) { return 0; }\n' >"$s/tiny.c"
  clang -target arm64-apple-macos11 -fuse-ld=lld -nostdlib -Wl,-e,_main "$s/tiny.c" -o "$d/arm64_executable"
  record executable/mach_o.ksy mach_o/x86_64.o mach_o/arm64.o mach_o/arm64_executable

  # The lipo of clang's own release: Debian names it by version only.
  d=$(dir mach_o_fat)
  local lipo
  lipo=$(clang -print-prog-name=llvm-lipo)
  "$lipo" -create "$out/mach_o/x86_64.o" "$out/mach_o/arm64.o" -output "$d/universal.o"
  clang -target x86_64-apple-macos11 -fuse-ld=lld -nostdlib -Wl,-e,_main "$s/tiny.c" -o "$s/x86_64_executable"
  "$lipo" -create "$s/x86_64_executable" "$out/mach_o/arm64_executable" -output "$d/universal_executable"
  record executable/mach_o_fat.ksy mach_o_fat/universal.o mach_o_fat/universal_executable

  d=$(dir ines)
  printf 'int main(void) { return 0; }\n' >"$s/nes.c"
  cl65 -t nes -O "$s/nes.c" -o "$d/c_program.nes"
  printf 'int main(void) { static unsigned char v[32]; unsigned char i; for (i = 0; i < 32; ++i) v[i] = i; return v[7]; }\n' >"$s/nes2.c"
  cl65 -t nes -Oirs "$s/nes2.c" -o "$d/optimised.nes"
  record firmware/ines.ksy ines/c_program.nes ines/optimised.nes

  d=$(dir code_6502)
  cat >"$s/loop.s" <<'EOF'
start:  ldx #$00
loop:   lda message,x
        beq done
        sta $0400,x
        inx
        bne loop
done:   rts
message: .byte "HI", 0
EOF
  cl65 -t none "$s/loop.s" -o "$d/loop.bin"
  printf 'int main(void) { int i, s = 0; for (i = 0; i < 10; ++i) s += i; return s; }\n' >"$s/sum.c"
  cl65 -t none -O "$s/sum.c" -o "$d/sum_c.bin"
  record machine_code/code_6502.ksy code_6502/loop.bin code_6502/sum_c.bin
}

# ------------------------------------------------------------------ file systems and disks
filesystems() {
  local d s
  s=$(scratch filesystems)
  mkdir -p "$s/tree/sub"
  printf 'readme of the image\n' >"$s/tree/README.TXT"
  seq 1 3000 >"$s/tree/sub/NUMBERS.TXT"
  ln -s README.TXT "$s/tree/link"
  find "$s/tree" -exec touch -h -t "$stamp" {} +

  d=$(dir vfat)
  mkfs.fat -C -i 12345678 -n SAMPLE --invariant "$d/fat12.img" 360 >/dev/null
  MTOOLS_SKIP_CHECK=1 mcopy -m -i "$d/fat12.img" "$s/tree/README.TXT" "$s/tree/sub" ::/
  mkfs.fat -C -F 16 -s 1 -i 9abcdef0 -n FAT16 --invariant "$d/fat16.img" 4096 >/dev/null
  MTOOLS_SKIP_CHECK=1 mcopy -m -i "$d/fat16.img" "$s/tree/sub/NUMBERS.TXT" ::/
  record filesystem/vfat.ksy vfat/fat12.img vfat/fat16.img

  d=$(dir ext2)
  mke2fs -q -t ext2 -b 1024 -d "$s/tree" -U 01234567-89ab-cdef-0123-456789abcdef \
    -E hash_seed=89abcdef-0123-4567-89ab-cdef01234567 "$d/blocks_1k.img" 256 >/dev/null
  mke2fs -q -t ext2 -b 4096 -O ^resize_inode -d "$s/tree" -U 11234567-89ab-cdef-0123-456789abcdef \
    -E hash_seed=99abcdef-0123-4567-89ab-cdef01234567 "$d/blocks_4k.img" 64 >/dev/null
  record filesystem/ext2.ksy ext2/blocks_1k.img ext2/blocks_4k.img

  d=$(dir mbr_partition_table)
  truncate -s 2M "$d/two_partitions.img"
  quiet parted -s -a none "$d/two_partitions.img" unit s mklabel msdos mkpart primary fat16 64 1023 mkpart primary ext2 1024 4095 set 1 boot on
  truncate -s 2M "$d/extended.img"
  quiet parted -s -a none "$d/extended.img" unit s mklabel msdos mkpart primary 64 511 mkpart extended 512 4095 mkpart logical 576 2047
  record filesystem/mbr_partition_table.ksy mbr_partition_table/two_partitions.img mbr_partition_table/extended.img

  d=$(dir gpt_partition_table)
  truncate -s 1M "$d/three_partitions.img"
  sgdisk -U 11111111-2222-3333-4444-555555555555 -n 1:34:500 -t 1:ef00 -c 1:EFI -u 1:aaaaaaaa-0000-0000-0000-000000000001 \
    -n 2:501:1500 -t 2:8300 -c 2:root -u 2:aaaaaaaa-0000-0000-0000-000000000002 \
    -n 3:1501:2000 -t 3:8200 -u 3:aaaaaaaa-0000-0000-0000-000000000003 "$d/three_partitions.img" >/dev/null
  truncate -s 1M "$d/parted.img"
  quiet parted -s -a none "$d/parted.img" unit s mklabel gpt mkpart data 40 1000
  record filesystem/gpt_partition_table.ksy gpt_partition_table/three_partitions.img gpt_partition_table/parted.img

  d=$(dir apm_partition_table)
  truncate -s 1M "$d/mac_label.img"
  quiet parted -s -a none "$d/mac_label.img" unit s mklabel mac mkpart data hfs 200 1000
  truncate -s 1M "$d/empty_label.img"
  quiet parted -s -a none "$d/empty_label.img" mklabel mac
  record filesystem/apm_partition_table.ksy apm_partition_table/mac_label.img apm_partition_table/empty_label.img

  d=$(dir iso9660)
  quiet xorriso -no_rc -report_about SORRY -as mkisofs -quiet -V SAMPLE -o "$d/plain.iso" "$s/tree"
  quiet xorriso -no_rc -report_about SORRY -as mkisofs -quiet -R -J -V JOLIET -o "$d/rock_joliet.iso" "$s/tree"
  record filesystem/iso9660.ksy iso9660/plain.iso iso9660/rock_joliet.iso

  d=$(dir cramfs)
  mkfs.cramfs -n sample "$s/tree" "$d/tree.cramfs" >/dev/null
  mkfs.cramfs -n one -b 4096 "$s/tree/sub" "$d/one_file.cramfs" >/dev/null
  record filesystem/cramfs.ksy cramfs/tree.cramfs cramfs/one_file.cramfs

  d=$(dir luks)
  printf 'secret' >"$s/key"
  truncate -s 3M "$d/aes_xts.img" "$d/aes_cbc.img"
  cryptsetup -q --type luks1 --key-file "$s/key" --uuid 01234567-0000-0000-0000-000000000000 \
    --pbkdf-force-iterations 1000 luksFormat "$d/aes_xts.img"
  cryptsetup -q --type luks1 --key-file "$s/key" --cipher aes-cbc-essiv:sha256 --key-size 256 --hash sha1 \
    --uuid 01234567-0000-0000-0000-000000000001 --pbkdf-force-iterations 1000 luksFormat "$d/aes_cbc.img"
  record filesystem/luks.ksy luks/aes_xts.img luks/aes_cbc.img

  d=$(dir vmware_vmdk)
  qemu-img create -q -f vmdk "$d/empty.vmdk" 8M
  qemu-img convert -O vmdk "$out/ext2/blocks_1k.img" "$d/ext2_inside.vmdk"
  record filesystem/vmware_vmdk.ksy vmware_vmdk/empty.vmdk vmware_vmdk/ext2_inside.vmdk

  d=$(dir zx_spectrum_tap)
  printf '10 PRINT "HELLO"\n20 GO TO 10\n' >"$s/hello.bas"
  zmakebas -o "$d/hello.tap" "$s/hello.bas"
  printf '10 FOR I=1 TO 10\n20 PRINT I*I\n30 NEXT I\n' >"$s/squares.bas"
  zmakebas -a 10 -n squares -o "$d/autostart.tap" "$s/squares.bas"
  record filesystem/zx_spectrum_tap.ksy zx_spectrum_tap/hello.tap zx_spectrum_tap/autostart.tap
}

# ------------------------------------------------------------------ fonts
fonts() {
  local d s sans mono
  s=$(scratch fonts)
  sans=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  mono=/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf

  d=$(dir ttf)
  cp "$mono" "$d/LiberationMono-Regular.ttf"
  cp /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$d/DejaVuSans-Bold.ttf"
  record font/ttf.ksy ttf/LiberationMono-Regular.ttf ttf/DejaVuSans-Bold.ttf

  # The printable ASCII range keeps the bitmap fonts small.
  d=$(dir pcf_font)
  otf2bdf -p 12 -l '32_126' -o "$s/sans12.bdf" "$sans" || [ -s "$s/sans12.bdf" ]
  otf2bdf -p 20 -l '32_126' -o "$s/mono20.bdf" "$mono" || [ -s "$s/mono20.bdf" ]
  bdftopcf -o "$d/sans12.pcf" "$s/sans12.bdf"
  bdftopcf -p4 -u4 -l -L -o "$d/mono20_lsb.pcf" "$s/mono20.bdf"
  record font/pcf_font.ksy pcf_font/sans12.pcf pcf_font/mono20_lsb.pcf

  d=$(dir grub2_font)
  grub-mkfont -s 12 -r 0x20-0x7e -o "$d/sans12.pf2" "$sans"
  grub-mkfont -s 16 -b -r 0x30-0x39,0x41-0x5a -o "$d/mono16_bold.pf2" "$mono"
  record font/grub2_font.ksy grub2_font/sans12.pf2 grub2_font/mono16_bold.pf2
}

# ------------------------------------------------------------------ firmware and hardware
firmware() {
  local d s
  s=$(scratch firmware)
  head -c 5000 /dev/zero | tr '\0' 'Z' >"$s/kernel.bin"
  gzip -n -c "$s/kernel.bin" >"$s/kernel.bin.gz"

  d=$(dir uimage)
  quiet mkimage -A arm -O linux -T kernel -C none -a 0x8000 -e 0x8000 -n 'sample kernel' \
    -d "$s/kernel.bin" "$d/kernel.uimg"
  quiet mkimage -A arm64 -O linux -T ramdisk -C gzip -n 'sample ramdisk' -d "$s/kernel.bin.gz" "$d/ramdisk_gzip.uimg"
  record firmware/uimage.ksy uimage/kernel.uimg uimage/ramdisk_gzip.uimg

  d=$(dir dtb)
  cat >"$s/board.dts" <<'EOF'
/dts-v1/;
/memreserve/ 0x10000000 0x4000;
/ {
  compatible = "sample,board";
  #address-cells = <1>;
  #size-cells = <1>;
  model = "Sample board";
  memory@80000000 { device_type = "memory"; reg = <0x80000000 0x10000000>; };
  chosen { bootargs = "console=ttyS0,115200"; };
  uart0: serial@1000 { compatible = "ns16550a"; reg = <0x1000 0x100>; clock-frequency = <1843200>; };
  aliases { serial0 = &uart0; };
};
EOF
  printf '/dts-v1/;\n/ { empty; };\n' >"$s/minimal.dts"
  dtc -q -I dts -O dtb -o "$d/board.dtb" "$s/board.dts"
  dtc -q -I dts -O dtb -@ -p 64 -o "$d/minimal_padded.dtb" "$s/minimal.dts"
  record hardware/dtb.ksy dtb/board.dtb dtb/minimal_padded.dtb
}

# ------------------------------------------------------------------ databases and catalogues
databases() {
  local d s
  s=$(scratch databases)

  d=$(dir sqlite3)
  sqlite3 "$d/small.sqlite" "PRAGMA page_size=1024; CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, v REAL);
    INSERT INTO t VALUES (1, 'one', 1.5), (2, 'two', -2.25), (3, NULL, 3e10);"
  sqlite3 "$d/indexed.sqlite" "PRAGMA page_size=512; CREATE TABLE words(w TEXT, n INTEGER, b BLOB);
    CREATE INDEX words_n ON words(n);
    WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300)
    INSERT INTO words SELECT 'word' || i, i * i, zeroblob(i % 7) FROM c;"
  record database/sqlite3.ksy sqlite3/small.sqlite sqlite3/indexed.sqlite

  d=$(dir gettext_mo)
  cat >"$s/plain.po" <<'EOF'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"

msgid "Open"
msgstr "Öffnen"

msgid "Save"
msgstr "Speichern"
EOF
  cat >"$s/plurals.po" <<'EOF'
msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgctxt "menu"
msgid "File"
msgstr "Fichier"

msgid "%d byte"
msgid_plural "%d bytes"
msgstr[0] "%d octet"
msgstr[1] "%d octets"
EOF
  msgfmt -o "$d/plain.mo" "$s/plain.po"
  msgfmt --endianness=big -o "$d/plurals_big_endian.mo" "$s/plurals.po"
  record database/gettext_mo.ksy gettext_mo/plain.mo gettext_mo/plurals_big_endian.mo
}

# ------------------------------------------------------------------ keys, certificates, signatures
security() {
  local d s
  s=$(scratch security)

  # asn1parse builds DER from a description: the same bytes every run.
  d=$(dir asn1_der)
  cat >"$s/record.cnf" <<'EOF'
asn1 = SEQUENCE:record
[record]
version = INTEGER:3
name = UTF8String:sample record
flag = BOOLEAN:TRUE
when = GENERALIZEDTIME:20231114221320Z
oid = OID:1.2.840.113549.1.1.11
data = OCTETSTRING:hello
nested = SEQUENCE:inner
[inner]
big = INTEGER:0x0123456789abcdef0123456789
none = NULL
EOF
  openssl asn1parse -genconf "$s/record.cnf" -out "$d/generated.der" -noout
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$s/key.pem" \
    -subj '/CN=sample/O=Corpus' -days 30 -outform DER -out "$d/certificate.der" 2>/dev/null
  record serialization/asn1/asn1_der.ksy asn1_der/generated.der asn1_der/certificate.der

  d=$(dir efivar_signature_list)
  openssl x509 -inform DER -in "$out/asn1_der/certificate.der" -out "$s/cert.pem"
  cert-to-efi-sig-list -g 11111111-2222-3333-4444-555555555555 "$s/cert.pem" "$s/certificate.esl"
  hash-to-efi-sig-list "$out/microsoft_pe/console.exe" "$s/hash.esl" >/dev/null
  # As efivarfs shows a variable: its attributes (non-volatile, boot and run time) before the lists.
  { printf '\x07\x00\x00\x00'; cat "$s/certificate.esl"; } >"$d/certificate.esl"
  { printf '\x27\x00\x00\x00'; cat "$s/hash.esl" "$s/certificate.esl"; } >"$d/hash_and_certificate.esl"
  record security/efivar_signature_list.ksy efivar_signature_list/certificate.esl efivar_signature_list/hash_and_certificate.esl

  d=$(dir ssh_public_key)
  local t
  for t in ed25519 rsa ecdsa; do
    ssh-keygen -q -t "$t" -N '' -C "sample $t" -f "$s/id_$t"
    cut -d' ' -f2 "$s/id_$t.pub" | base64 -d >"$d/$t.bin"
  done
  record security/ssh_public_key.ksy ssh_public_key/ed25519.bin ssh_public_key/rsa.bin ssh_public_key/ecdsa.bin

  d=$(dir openpgp_message)
  mkdir -m 700 "$s/gnupg"
  local gpg=(gpg --homedir "$s/gnupg" --batch --quiet --pinentry-mode loopback --passphrase '')
  "${gpg[@]}" --quick-gen-key 'Sample Key <sample@example.org>' ed25519 sign never 2>/dev/null
  "${gpg[@]}" --export >"$d/public_key.gpg"
  printf 'a message to sign\n' >"$s/message.txt"
  "${gpg[@]}" --detach-sign -o "$d/detached.sig" "$s/message.txt"
  "${gpg[@]}" --passphrase secret --symmetric --compress-algo none -o "$d/symmetric.gpg" "$s/message.txt"
  "${gpg[@]}" --compress-algo none --sign -o "$d/signed.gpg" "$s/message.txt"
  gpgconf --homedir "$s/gnupg" --kill all 2>/dev/null || true
  record security/openpgp_message.ksy openpgp_message/public_key.gpg openpgp_message/detached.sig \
    openpgp_message/symmetric.gpg openpgp_message/signed.gpg
}

# ------------------------------------------------------------------ serialisations of language runtimes
serialization() {
  local d s
  s=$(scratch serialization)

  d=$(dir google_protobuf)
  cat >"$s/sample.proto" <<'EOF'
syntax = "proto3";
message Point { sint32 x = 1; sint32 y = 2; }
message Shape {
  string name = 1;
  repeated Point points = 2;
  fixed64 id = 3;
  double scale = 4;
  bool closed = 5;
  repeated uint32 tags = 6;
  fixed32 colour = 7;
}
EOF
  printf 'name: "triangle" points { x: 1 y: -2 } points { x: 300 y: 70000 } id: 1234567890123 scale: 0.5 closed: true tags: [1, 200, 3000] colour: 16711680\n' |
    protoc -I"$s" --encode=Shape "$s/sample.proto" >"$d/shape.pb"
  printf 'name: "dot" points { x: -1 }\n' | protoc -I"$s" --encode=Shape "$s/sample.proto" >"$d/dot.pb"
  record serialization/google_protobuf.ksy google_protobuf/shape.pb google_protobuf/dot.pb

  d=$(dir php_serialized_value)
  php -r 'echo serialize(["name" => "sample", "n" => 42, "f" => -1.5, "ok" => true, "none" => null, "list" => [1, 2, "three"]]);' >"$d/array.ser"
  # shellcheck disable=SC2016 # PHP's variables, not the shell's
  php -r 'class Point { public $x = 1; protected $y = 2; private $z = 3; } echo serialize(new Point());' >"$d/object.ser"
  php -r 'echo serialize("a plain string");' >"$d/string.ser"
  record serialization/php_serialized_value.ksy php_serialized_value/array.ser php_serialized_value/object.ser \
    php_serialized_value/string.ser

  d=$(dir ruby_marshal)
  ruby -e 'print Marshal.dump({"name" => "sample", :sym => [1, -300, 2**40, 1.5, nil, true, false]})' >"$d/hash.marshal"
  ruby -e 'Point = Struct.new(:x, :y); print Marshal.dump([Point.new(1, 2), "text".encode("UTF-8"), :sym, :sym])' >"$d/struct.marshal"
  record serialization/ruby_marshal.ksy ruby_marshal/hash.marshal ruby_marshal/struct.marshal

  # An MSI database is a compound file.
  d=$(dir microsoft_cfb)
  cat >"$s/sample.wxs" <<'EOF'
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="11111111-2222-3333-4444-555555555555" Name="Sample" Language="1033" Version="1.0.0"
           Manufacturer="Corpus" UpgradeCode="22222222-3333-4444-5555-666666666666">
    <Package InstallerVersion="200" Compressed="yes" />
    <Media Id="1" Cabinet="sample.cab" EmbedCab="yes" />
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFilesFolder">
        <Directory Id="INSTALLDIR" Name="Sample">
          <Component Id="Readme" Guid="33333333-4444-5555-6666-777777777777">
            <File Id="ReadmeFile" Name="readme.txt" Source="readme.txt" />
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="Main" Level="1"><ComponentRef Id="Readme" /></Feature>
  </Product>
</Wix>
EOF
  printf 'read me\n' >"$s/readme.txt"
  (cd "$s" && wixl -o "$d/embedded_cab.msi" sample.wxs)
  sed -e 's/EmbedCab="yes"/EmbedCab="no"/' -e 's/Compressed="yes"/Compressed="no"/' -e 's/Name="Sample"/Name="Loose"/' \
    "$s/sample.wxs" >"$s/loose.wxs"
  (cd "$s" && wixl -o "$d/loose_files.msi" loose.wxs)
  record serialization/microsoft_cfb.ksy microsoft_cfb/embedded_cab.msi microsoft_cfb/loose_files.msi
}

# ------------------------------------------------------------------ Python's modules and libraries
python_libraries() {
  local rows ksy sample
  rows="$work/python_rows.tsv"
  "$py" "$here/python_samples.py" "$out" audio serialisations network tls websocket shapes tags >"$rows"
  while IFS=$'\t' read -r ksy sample; do
    record "$ksy" "$sample"
  done <"$rows"
}

# ------------------------------------------------------------------ sound, music, video, 3D
media() {
  local d s
  s=$(scratch media)
  # sox's own synthesiser: the same samples every run (dither off).
  local synth=(synth 0.05 sine 440 fade 0 0.05 0.01)

  d=$(dir wav)
  sox -D -n -r 44100 -b 24 -c 2 "$d/stereo_24bit_sox.wav" "${synth[@]}"
  sox -D -n -r 16000 -e floating-point -b 32 -c 1 "$d/float_sox.wav" "${synth[@]}"
  sox -D -n -r 8000 -e u-law -c 1 "$d/ulaw_sox.wav" "${synth[@]}"
  record media/wav.ksy wav/stereo_24bit_sox.wav wav/float_sox.wav wav/ulaw_sox.wav
  record common/riff.ksy wav/stereo_24bit_sox.wav

  d=$(dir au)
  sox -D -n -r 8000 -e u-law -c 1 "$d/ulaw.au" "${synth[@]}"
  sox -D -n -r 22050 -e signed -b 16 -c 2 --comment 'sox sample' "$d/stereo_comment.au" "${synth[@]}"
  record media/au.ksy au/ulaw.au au/stereo_comment.au

  d=$(dir creative_voice_file)
  sox -D -n -r 11025 -b 8 -e unsigned -c 1 "$d/mono_8bit.voc" "${synth[@]}"
  sox -D -n -r 22050 -b 16 -e signed -c 2 "$d/stereo_16bit.voc" "${synth[@]}"
  record media/creative_voice_file.ksy creative_voice_file/mono_8bit.voc creative_voice_file/stereo_16bit.voc

  d=$(dir ogg)
  sox -D -n -r 22050 -b 16 -c 1 "$s/tone.wav" synth 0.3 sine 440
  oggenc -Q --serial 12345 -q 0 -t 'Sample' -a 'Corpus' -o "$d/vorbis.ogg" "$s/tone.wav"
  oggenc -Q --serial 54321 --managed -b 48 -o "$d/vorbis_managed.ogg" "$s/tone.wav"
  record media/ogg.ksy ogg/vorbis.ogg ogg/vorbis_managed.ogg

  # Raw 4:2:0 frames: a moving bar on grey, as the encoder's input.
  d=$(dir vp8_duck_ivf)
  "$py" -c '
import sys
w, h = 32, 32
for f in range(4):
    y = bytes(235 if (x + f * 4) % 32 < 8 else 60 for r in range(h) for x in range(w))
    sys.stdout.buffer.write(y + bytes([128]) * (w * h // 2))
' >"$s/frames.i420"
  vpxenc --quiet --codec=vp8 --i420 -w 32 -h 32 --fps=10/1 --ivf --limit=4 -o "$d/bar.ivf" "$s/frames.i420" 2>/dev/null
  vpxenc --quiet --codec=vp8 --i420 -w 32 -h 32 --fps=25/1 --ivf --limit=4 --lag-in-frames=0 --kf-max-dist=1 \
    --end-usage=cq --cq-level=40 -o "$d/bar_keyframes.ivf" "$s/frames.i420" 2>/dev/null
  record media/vp8_duck_ivf.ksy vp8_duck_ivf/bar.ivf vp8_duck_ivf/bar_keyframes.ivf

  d=$(dir standard_midi_file)
  cat >"$s/tune.abc" <<'EOF'
X:1
T:Sample tune
M:4/4
L:1/8
Q:1/4=120
K:G
GABc dedB|dedB dedB|c2ec B2dB|c2A2 A2BA|
EOF
  cat >"$s/two_voices.abc" <<'EOF'
X:1
T:Two voices
M:3/4
L:1/4
K:C
V:1
%%MIDI program 40
c d e|f e d|c3|
V:2
%%MIDI program 42
C, E, G,|A, G, F,|C,3|
EOF
  abc2midi "$s/tune.abc" -o "$d/one_track.mid" -silent >/dev/null
  abc2midi "$s/two_voices.abc" -o "$d/two_voices.mid" -silent >/dev/null
  record media/standard_midi_file.ksy standard_midi_file/one_track.mid standard_midi_file/two_voices.mid

  d=$(dir stl)
  cat >"$s/tetrahedron.stl" <<'EOF'
solid tetrahedron
facet normal 0 0 -1
outer loop
vertex 0 0 0
vertex 0 1 0
vertex 1 0 0
endloop
endfacet
facet normal 0 -1 0
outer loop
vertex 0 0 0
vertex 1 0 0
vertex 0 0 1
endloop
endfacet
facet normal -1 0 0
outer loop
vertex 0 0 0
vertex 0 0 1
vertex 0 1 0
endloop
endfacet
facet normal 0.577 0.577 0.577
outer loop
vertex 1 0 0
vertex 0 1 0
vertex 0 0 1
endloop
endfacet
endsolid tetrahedron
EOF
  admesh -b "$d/tetrahedron.stl" "$s/tetrahedron.stl" >/dev/null
  admesh --scale=10 --translate=5,5,5 -b "$d/scaled.stl" "$s/tetrahedron.stl" >/dev/null
  record media/stl.ksy stl/tetrahedron.stl stl/scaled.stl

  d=$(dir id3v2_3)
  head -c 1024 /dev/zero >"$d/id3v2_tool.mp3"
  id3v2 -2 -t 'Tool title' -a 'Tool artist' -A 'Tool album' -y 2023 -T 5 -c 'tool comment' "$d/id3v2_tool.mp3"
  record media/id3v2_3.ksy id3v2_3/id3v2_tool.mp3
  head -c 1024 /dev/zero >"$d/id3v1_tool.mp3"
  id3v2 -1 -t 'Tool title' -a 'Tool artist' -g 17 -T 5 "$d/id3v1_tool.mp3"
  record media/id3v1_1.ksy id3v2_3/id3v1_tool.mp3
}

# ------------------------------------------------------------------ logs
logs() {
  local d
  # utmpdump writes the binary records from their text form.
  d=$(dir glibc_utmp)
  printf '%s\n' \
    '[2] [00000] [~~  ] [reboot  ] [~           ] [6.1.0-sample        ] [0.0.0.0        ] [2023-11-14T22:13:20,000000+00:00]' \
    '[7] [01234] [ts/0] [alice   ] [pts/0       ] [192.0.2.7           ] [192.0.2.7      ] [2023-11-14T22:14:00,500000+00:00]' \
    '[8] [01234] [ts/0] [        ] [pts/0       ] [                    ] [0.0.0.0        ] [2023-11-14T23:00:00,000000+00:00]' |
    utmpdump -r >"$d/wtmp" 2>/dev/null
  printf '%s\n' \
    '[1] [00053] [~~  ] [runlevel] [~           ] [6.1.0-sample        ] [0.0.0.0        ] [2023-11-14T22:13:21,000000+00:00]' \
    '[6] [00777] [tty1] [LOGIN   ] [tty1        ] [                    ] [0.0.0.0        ] [2023-11-14T22:13:22,000000+00:00]' |
    utmpdump -r >"$d/utmp" 2>/dev/null
  record log/glibc_utmp.ksy glibc_utmp/wtmp glibc_utmp/utmp
}

generators=(images archives executables filesystems fonts firmware databases security serialization
  python_libraries media logs)

failed=()
for g in "${generators[@]}"; do
  # Not under "if": there errexit would be ignored inside the generator.
  set +e
  (set -e; "$g")
  rc=$?
  set -e
  if ((rc)); then
    echo "make_samples: the $g samples failed" >&2
    failed+=("$g")
  fi
done
rows=$(wc -l <"$manifest")
formats=$(cut -f1 "$manifest" | sort -u | wc -l)
echo "make_samples: $rows samples of $formats definitions in $out" >&2
if ((${#failed[@]})); then
  echo "make_samples: failed: ${failed[*]}" >&2
  exit 1
fi
