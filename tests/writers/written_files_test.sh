#!/bin/bash
# SPDX-License-Identifier: Apache-2.0
# Files written by common tools, without their endings: every file that
# `file -b` names, `quorvane-info --identify` must name too, and as the
# format it was written in.
#   written_files_test.sh QUORVANE_INFO
set -u
info=$(realpath "$1")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out" || exit 1

convert -size 37x23 gradient:red-blue rgb.ppm
convert rgb.ppm -colors 16 pal16.ppm
convert rgb.ppm -colors 200 pal.ppm
convert -size 37x23 pattern:checkerboard -monochrome bw.pbm
convert rgb.ppm -colorspace gray grey.pgm

# FORMAT NAME COMMAND...: runs the command, which writes NAME.
write() {
    local format=$1 name=$2
    shift 2
    mkdir -p "$format"
    "$@" >/dev/null 2>&1 || echo "note: $format/$name: the writer failed: $*" >&2
}
to() { "${@:3}" >"$1/$2" 2>/dev/null; }

write BMP netpbm-24 to BMP netpbm-24 ppmtobmp rgb.ppm
write BMP netpbm-8 to BMP netpbm-8 ppmtobmp -bpp 8 pal.ppm
write BMP netpbm-os2 to BMP netpbm-os2 ppmtobmp -os2 rgb.ppm
for v in bmp bmp2 bmp3; do write BMP "im-$v" convert pal.ppm "$v:BMP/im-$v"; done
write BMP im-rle8 convert pal.ppm -compress rle bmp3:BMP/im-rle8
write BMP im-dib convert rgb.ppm dib:BMP/im-dib
write BMP gm-dib gm convert rgb.ppm dib:BMP/gm-dib
write BMP gm-24 gm convert rgb.ppm bmp:BMP/gm-24
write PCX netpbm to PCX netpbm ppmtopcx pal16.ppm
write PCX im convert rgb.ppm pcx:PCX/im
write PCX gm-40000 gm convert -size 40000x2 xc:white -monochrome pcx:PCX/gm-40000
write PCX gm-rgb-40000 gm convert -size 40000x2 xc:white -type truecolor pcx:PCX/gm-rgb-40000
write Targa netpbm-cmap to Targa netpbm-cmap ppmtotga -cmap -norle pal.ppm
write Targa netpbm-rle to Targa netpbm-rle ppmtotga -rgb rgb.ppm
write Targa im-cmap convert pal.ppm -type palette tga:Targa/im-cmap
write Targa im-rle convert rgb.ppm -compress rle tga:Targa/im-rle
write Targa gm-cmap gm convert pal.ppm -type palette tga:Targa/gm-cmap
write "Sun raster" netpbm to "Sun raster" netpbm pnmtorast rgb.ppm
write "Sun raster" im convert pal.ppm "sun:Sun raster/im"
write "GEM IMG" netpbm to "GEM IMG" netpbm pbmtogem bw.pbm
write "GEM IMG" netpbm-32767 sh -c 'pbmmake -white 32767 2 | pbmtogem > "GEM IMG/netpbm-32767"'
write "GEM IMG" netpbm-grey-32767 sh -c 'pbmmake -gray 32767 3 | pbmtogem > "GEM IMG/netpbm-grey-32767"'
write MacPaint netpbm to MacPaint netpbm pbmtomacp bw.pbm
write ART im convert bw.pbm art:ART/im
write HRZ im convert rgb.ppm hrz:HRZ/im
write JPEG im convert rgb.ppm jpg:JPEG/im
write JPEG netpbm to JPEG netpbm pnmtojpeg rgb.ppm
write TIFF netpbm to TIFF netpbm pnmtotiff rgb.ppm
write TIFF im-mm convert rgb.ppm -endian msb tif:TIFF/im-mm
write BigTIFF tiffcp sh -c 'convert rgb.ppm tif:in.tif && tiffcp -8 in.tif BigTIFF/tiffcp'
write BigTIFF tiffcp-mm sh -c 'tiffcp -8 -B in.tif BigTIFF/tiffcp-mm'
write GIF netpbm to GIF netpbm ppmtogif pal.ppm
write GIF im-87 convert pal.ppm gif87:GIF/im-87
write "IFF ILBM" netpbm to "IFF ILBM" netpbm ppmtoilbm pal16.ppm
write "IFF ILBM" netpbm-24 to "IFF ILBM" netpbm-24 ppmtoilbm -24force rgb.ppm
write "IFF ILBM" netpbm-cmaponly to "IFF ILBM" netpbm-cmaponly ppmtoilbm -cmaponly pal16.ppm
mkdir -p MSP
/usr/bin/python3 - <<'PY' || echo "note: Pillow failed" >&2
from PIL import Image
rgb = Image.open('rgb.ppm').convert('RGB')
pal = rgb.quantize(256)
rgb.save('BMP/pillow-dib', 'DIB')
pal.save('PCX/pillow-8', 'PCX')
Image.new('1', (40000, 2), 1).save('PCX/pillow-40000', 'PCX')
pal.save('Targa/pillow-cmap', 'TGA')
pal.save('Targa/pillow-cmap-rle', 'TGA', compression='tga_rle')
rgb.convert('1').save('MSP/pillow', 'MSP')
PY

status=0
files=0
named=0
for path in */*; do
    [ -s "$path" ] || continue
    files=$((files + 1))
    format=${path%/*}
    said=$(file -b "$path")
    got=$("$info" --identify "$path")
    got=${got#"$path": }
    case "$said" in data | "very short file (no magic)") continue ;; esac
    named=$((named + 1))
    case "$got" in
    "$format ("*) ;;
    *) echo "FAIL: $path: file says \"$said\", quorvane-info says \"$got\"" >&2; status=1 ;;
    esac
done
echo "$files files written, $named named by file, every one of them by quorvane-info --identify unless FAIL says"
[ "$files" -ge 30 ] || { echo "FAIL: only $files files were written" >&2; status=1; }
exit $status
