#!/bin/sh
# What a user might write instead of Quillfen: the same removals, waits and
# commands as a POSIX shell script. DEVKIT names the toolchain folder.
rm -f ./*.gba ./*.o ./*.elf ./*.sav ./*.GBA ./*.O ./*.ELF ./*.SAV
printf '\033]0;Quillfen v1.9c\007'
echo "Quillfen v1.9c: turns main.c into a GBA ROM with the devkitadv toolchain."
echo "For this tool to work properly, your GBA Projects must all be organized in folders."
echo "The source file MUST be named 'main.c.'"
printf '\n\n\n\n'
echo "The ROM source code is being checked. Please wait a moment..."
sleep 3
"$DEVKIT/bin/gcc" -c -O3 -mthumb-interwork main.c || { echo "Errors were found."; exit 1; }
echo "No errors were found. In the process, an .O file was created."
echo
echo "Making an .elf file from the .o file..."
sleep 3
"$DEVKIT/bin/gcc" -marm -mthumb-interwork -o main.elf main.o || { echo "Link failed."; exit 1; }
echo "ELF Built!"
echo
echo "Making GBA ROM file from the .elf file..."
sleep 3
"$DEVKIT/bin/objcopy" -O binary main.elf main.gba || { echo "objcopy failed."; exit 1; }
echo "ROM Built!"
echo
"$DEVKIT/tools/gbafix" main.gba
printf 'Press any key to continue . . . '
read -r key || true
echo
