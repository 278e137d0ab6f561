#!/usr/bin/env bash
# Measures interrupt latency and cost inside a ROM in mGBA (bench/irq.c):
# the runtime's dispatcher, the earlier scanning one (bench/irqscan.s) and a
# bare handler on the BIOS's vector, and writes the section "Interrupts in a
# ROM" of bench/results.md (the rest of the file stays as it is). Not part
# of the tests: run it by hand,
#   bench/irq.sh
# It takes a few seconds; the figures are cycles, which do not depend on the
# machine.
source "$(dirname "$0")/rom.sh"

cp bench/irq.c "$work/main.c"
cp bench/irqscan.s "$work/irqscan.s"
# The runtime's dispatcher without its stack guard check, to measure what
# the check costs.
sed -e 's/__qf_irq_dispatch/noguard_irq_dispatch/g' \
  -e '/^    adr     r3, guard$/,/^    bne     overflow$/d' runtime/irqdispatch.S >"$work/noguard.S"
[ "$(grep -c . runtime/irqdispatch.S)" -eq $(($(grep -c . "$work/noguard.S") + 5)) ] ||
  { echo "bench/irq.sh: the guard check in runtime/irqdispatch.S is not where it was" >&2; exit 1; }
(cd "$work" && "$devkit/bin/gcc" -c irqscan.s && "$devkit/bin/gcc" -c -I "$top/runtime" noguard.S)
rombuild "$work" irqscan.o noguard.o

sources=12
configs=5 # with latency figures; a sixth, ours without the guard check, for the cost
loops=("ARM code in ROM" "Thumb code in ROM" "ARM code in IWRAM")
count=$((1 + configs * sources + ${#loops[@]} * (configs + 2) * 2))
readwords "$work/main.gba" 0x0203F000 $count

names=("0 VBlank" "1 HBlank" "2 VCount" "3 Timer 0" "4 Timer 1" "5 Timer 2" "6 Timer 3"
  "7 Serial" "8 DMA 0" "9 DMA 1" "10 DMA 2" "11 DMA 3")
reading() { echo $((words[1 + $1 * sources + $2])); }
# The bare handler's latency, from timer 0's own interrupt: the timer
# reloads with 0xFF00 at the request.
bare=$(($(reading 0 3) - 0x10000 - 0xFF00))
# A dispatcher's latency for a source: its reading less the bare handler's,
# plus the bare handler's latency.
latency() {
  local r b
  r=$(reading "$1" "$2")
  b=$(reading 0 "$2")
  if [ "$r" = 0 ] || [ "$b" = 0 ]; then echo —; else echo $((((r - b) & 0xFFFF) + bare)); fi
}
maxlatency=(0 0 0 0 0)
latencyrows() {
  local s c l
  for ((s = 0; s < sources; s++)); do
    local row="| ${names[s]} | $([ "$(reading 0 "$s")" = 0 ] && echo — || echo "$bare")"
    for c in 1 2 3 4; do
      l=$(latency "$c" "$s")
      row+=" | $l"
      [ "$l" = — ] || [ "$l" -le "${maxlatency[c]}" ] || maxlatency[c]=$l
    done
    echo "$row |"
  done
}

# What each interrupt takes from main: (cycles with - cycles without) / interrupts.
cost() {
  local p=$1 c=$2 base=$((1 + configs * sources + p * (configs + 2) * 2))
  awk -v with=$((words[base + 2 * (c + 1)])) -v without=$((words[base])) \
    -v n=$((words[base + 2 * (c + 1) + 1])) 'BEGIN { printf "%.1f", (with - without) / n }'
}
costrows() {
  local p c
  for ((p = 0; p < ${#loops[@]}; p++)); do
    local row="| ${loops[p]}"
    for ((c = 0; c <= configs; c++)); do
      row+=" | $(cost "$p" "$c")"
    done
    echo "$row |"
  done
}
costrange() {
  local p values=()
  for ((p = 0; p < ${#loops[@]}; p++)); do values+=("$(cost "$p" "$1")"); done
  printf '%s\n' "${values[@]}" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print (lo == hi) ? lo : lo "–" hi }'
}
costmax() {
  local p values=()
  for ((p = 0; p < ${#loops[@]}; p++)); do values+=("$(cost "$p" "$1")"); done
  printf '%s\n' "${values[@]}" | sort -n | tail -1
}
met() { awk -v v="$1" -v goal="$2" 'BEGIN { print (v <= goal) ? "yes" : "NO" }'; }


section=$work/section.md
{
  echo "## Interrupts in a ROM"
  echo
  madeby bench/irq.sh
  echo "Cycles counted inside the ROM in mGBA (its own BIOS), WAITCNT 0 (as the startup code leaves"
  echo "it). *bare* is a handler of the program's own on the BIOS's vector at 0x03007FFC,"
  echo "*scanning* the runtime's earlier dispatcher (kept as \`bench/irqscan.s\`: it tests the bits"
  echo "of IE & IF one by one), *ours* the runtime's (\`runtime/irqdispatch.S\`). Every handler"
  echo "is ARM code that starts as GCC compiles \`stamp = REG_TM0CNT_L;\` (the address from its"
  echo "literal pool, then the read), in IWRAM or in ROM."
  echo
  echo "### Latency: cycles from the request to the handler's read of timer 0"
  echo
  echo "Timer 0 counts every cycle. Its own interrupt gives the bare handler's latency directly"
  echo "(the timer reloads at the request); every other source is requested in the same way for"
  echo "each handler, and a dispatcher's figure is its reading less the bare handler's, plus the"
  echo "bare handler's latency. The display's are timed from the same one a frame, line or match"
  echo "earlier, DMA from a transfer of 8 words started by the CPU, the serial port from an 8-bit"
  echo "transfer on its internal clock. mGBA requests the keypad's (bit 12) only once after boot, and"
  echo "the Game Pak's (bit 13) never; the dispatcher's path is the same for every bit but for the"
  echo "multiply, one cycle longer from bit 8 up."
  echo
  echo "| IF bit | bare | scanning, IWRAM handler | scanning, ROM handler | ours, IWRAM handler | ours, ROM handler |"
  echo "|---|---|---|---|---|---|"
  latencyrows
  echo
  echo "### What each interrupt takes from main"
  echo
  echo "A countdown loop runs with timer 0 interrupting it every 1024 cycles and without; the"
  echo "cycles it lost over the interrupts counted (by timer 1) are the cost of one interrupt: the"
  echo "BIOS's entry and return, the dispatcher, an empty handler (\`bx lr\`) and the refetch of"
  echo "the loop's code. The bare handler acknowledges IF and the BIOS's flags itself."
  echo
  echo "| loop | bare | scanning, IWRAM handler | scanning, ROM handler | ours, IWRAM handler | ours, ROM handler | ours without the guard check, IWRAM handler |"
  echo "|---|---|---|---|---|---|---|"
  costrows
  echo
  echo "| goal | measured | goal | met |"
  echo "|---|---|---|---|"
  echo "| latency to an IWRAM handler, any bit | ${maxlatency[3]} at most (scanning: ${maxlatency[1]}) | at most 67 | $(met "${maxlatency[3]}" 67) |"
  echo "| latency to a ROM handler, any bit | ${maxlatency[4]} at most (scanning: ${maxlatency[2]}) | at most 85 | $(met "${maxlatency[4]}" 85) |"
  echo "| cycles an interrupt takes from main, IWRAM handler | $(costrange 3) (scanning: $(costrange 1)) | at most 106 | $(met "$(costmax 3)" 106) |"
  echo "| cycles an interrupt takes from main, ROM handler | $(costrange 4) (scanning: $(costrange 2)) | | |"
  echo
  echo "The stack guard check costs $(awk -v a="$(costmax 3)" -v b="$(costmax 5)" 'BEGIN { print a - b }') cycles per interrupt (the last column: the same"
  echo "dispatcher with the check taken out)."
} >"$section"

bench/section.sh "$section"
cat "$section"
