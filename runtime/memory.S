@ memcpy, memmove and memset, with the ARM EABI names of them, as ARM code in
@ IWRAM: the startup code copies the .iwram section there, where an
@ instruction fetch takes one cycle, so that a copy moves words with ldm/stm
@ at the speed of the bus, close to a DMA transfer.
@
@ What the hardware asks of them:
@ - Palette RAM, VRAM and OAM (0x05000000-0x07FFFFFF) take no 8-bit stores:
@   a byte store writes the byte to both halves of its halfword, or nothing
@   at all. Every store there is a halfword or a word; a single byte goes in
@   through its halfword, with the neighbour written back as it was read.
@ - Cartridge SRAM (0x0E000000 on) has an 8-bit bus and takes bytes only.
@ - Every length and alignment is allowed. A source word is only read when
@   it holds a byte that is copied.
@
@ Every program is linked with this object. Its symbols are weak: a
@ program's own memcpy or memset wins over these, and these win over
@ newlib's, whose archive members are then never linked, also where only
@ newlib's own code calls them. Callers in ROM reach IWRAM through the
@ linker's veneers; the return is bx lr, so Thumb callers work too.
@ Registers: r0 the destination (returned), r1 the source or the fill
@ word, r2 the count, ip where the next byte goes.

#include "runtime.h"

    .syntax unified

    @ The routine that starts here, under each of the names: weak ARM code
    @ in .iwram. The routines follow one another in one section, since some
    @ fall or branch into the next.
    .macro routine names:vararg
    .irp name, \names
    fn      \name, bind=weak, section=.iwram
    .endr
    .endm

@ Stores the byte in r3 (0-255) at ip and advances ip; r0 and r3 are lost.
    fn      putbyte, bind=local, section=.iwram
    mov     r0, ip, lsr #24
    sub     r0, r0, #VIDEO_START >> 24
    cmp     r0, #(VIDEO_END - VIDEO_START) >> 24
    strbhs  r3, [ip], #1            @ not video memory: a plain byte store
    bxhs    lr
    bic     r0, ip, #1
    ldrh    r0, [r0]
    tst     ip, #1
    andne   r0, r0, #0xFF
    orrne   r3, r0, r3, lsl #8
    andeq   r0, r0, #0xFF00
    orreq   r3, r0, r3
    bic     r0, ip, #1
    strh    r3, [r0]
    add     ip, ip, #1
    bx      lr
    endfn   putbyte

@ void *memmove(void *dst, const void *src, size_t n)
    routine memmove, __aeabi_memmove, __aeabi_memmove4, __aeabi_memmove8
    sub     r3, r0, r1
    cmp     r3, r2
    bhs     memcpy                  @ dst below src or apart: forward is safe
    push    {r0, lr}
    add     ip, r0, r2              @ backward from the ends
    add     r1, r1, r2
    cmp     ip, #SRAM_START
    bhs     .Lbackbytes
    tst     ip, #1                  @ an odd end: one byte
    beq     1f
    ldrb    r3, [r1, #-1]!
    sub     ip, ip, #1
    bl      putbyte
    sub     ip, ip, #1
    sub     r2, r2, #1
1:  tst     ip, #2                  @ then a halfword, to a word boundary
    beq     2f
    cmp     r2, #2
    blo     .Lbackhalves
    ldrb    r3, [r1, #-1]!
    ldrb    lr, [r1, #-1]!
    orr     r3, lr, r3, lsl #8
    strh    r3, [ip, #-2]!
    sub     r2, r2, #2
2:  tst     r1, #3
    bne     .Lbackhalves
    subs    r2, r2, #32             @ both aligned: 32 bytes at a time
    blo     4f
    push    {r4-r8}
3:  ldmdb   r1!, {r0, r3-r8, lr}
    stmdb   ip!, {r0, r3-r8, lr}
    subs    r2, r2, #32
    bhs     3b
    pop     {r4-r8}
4:  adds    r2, r2, #28             @ then words
    blo     6f
5:  ldr     r3, [r1, #-4]!
    str     r3, [ip, #-4]!
    subs    r2, r2, #4
    bhs     5b
6:  and     r2, r2, #3
.Lbackhalves:                       @ halfwords made of two bytes
    subs    r2, r2, #2
    blo     8f
7:  ldrb    r3, [r1, #-1]!
    ldrb    lr, [r1, #-1]!
    orr     r3, lr, r3, lsl #8
    strh    r3, [ip, #-2]!
    subs    r2, r2, #2
    bhs     7b
8:  tst     r2, #1                  @ and the first byte
    beq     .Ldone
    ldrb    r3, [r1, #-1]!
    sub     ip, ip, #1
    bl      putbyte
    b       .Ldone
.Lbackbytes:
    subs    r2, r2, #1
    ldrbhs  r3, [r1, #-1]!
    strbhs  r3, [ip, #-1]!
    bhi     .Lbackbytes
    b       .Ldone
    endfn   memmove, __aeabi_memmove, __aeabi_memmove4, __aeabi_memmove8

@ void *memcpy(void *dst, const void *src, size_t n)
    routine memcpy, __aeabi_memcpy, __aeabi_memcpy4, __aeabi_memcpy8
    @ The compile step's copies to and from SRAM call this one by its own
    @ name: it is always this exact routine, whatever memcpy the program has.
    fn      __qf_copy, section=.iwram
    push    {r0, lr}
    mov     ip, r0
    cmp     ip, #SRAM_START
    cmplo   r1, #SRAM_START
    bhs     .Lbytes
    tst     ip, #1                  @ an odd destination: one byte
    beq     1f
    subs    r2, r2, #1
    blo     .Ldone
    ldrb    r3, [r1], #1
    bl      putbyte
1:  tst     ip, #2                  @ then a halfword, to a word boundary
    beq     2f
    cmp     r2, #2
    blo     .Ltail
    ldrb    r3, [r1], #1
    ldrb    lr, [r1], #1
    orr     r3, r3, lr, lsl #8
    strh    r3, [ip], #2
    sub     r2, r2, #2
2:  ands    r3, r1, #3
    bne     .Lshifted
    subs    r2, r2, #32             @ both aligned
    blo     .Lwords
    push    {r4-r10}
    subs    r2, r2, #96
    blo     4f
3:  ldmia   r1!, {r3-r10}           @ 128 bytes a turn
    stmia   ip!, {r3-r10}
    ldmia   r1!, {r3-r10}
    stmia   ip!, {r3-r10}
    ldmia   r1!, {r3-r10}
    stmia   ip!, {r3-r10}
    ldmia   r1!, {r3-r10}
    stmia   ip!, {r3-r10}
    subs    r2, r2, #128
    bhs     3b
4:  movs    r3, r2, lsl #26         @ C: 64 bytes left, N: 32 bytes left
    ldmiacs r1!, {r3-r10}
    stmiacs ip!, {r3-r10}
    ldmiacs r1!, {r3-r10}
    stmiacs ip!, {r3-r10}
    ldmiami r1!, {r3-r10}
    stmiami ip!, {r3-r10}
    pop     {r4-r10}
.Lwords:
    movs    r3, r2, lsl #28         @ C: 16 bytes left, N: 8 bytes left
    ldmiacs r1!, {r0, r3}
    stmiacs ip!, {r0, r3}
    ldmiacs r1!, {r0, r3}
    stmiacs ip!, {r0, r3}
    ldmiami r1!, {r0, r3}
    stmiami ip!, {r0, r3}
    tst     r2, #4
    ldrne   r3, [r1], #4
    strne   r3, [ip], #4
    and     r2, r2, #3
.Ltail:                             @ halfwords made of two bytes
    subs    r2, r2, #2
    blo     6f
5:  ldrb    r3, [r1], #1
    ldrb    lr, [r1], #1
    orr     r3, r3, lr, lsl #8
    strh    r3, [ip], #2
    subs    r2, r2, #2
    bhs     5b
6:  tst     r2, #1                  @ and the last byte
    beq     .Ldone
    ldrb    r3, [r1], #1
    bl      putbyte
.Ldone:
    pop     {r0, lr}
    bx      lr
.Lbytes:
    subs    r2, r2, #1
    blo     .Ldone
    ldrb    r3, [r1], #1
    bl      putbyte
    b       .Lbytes

@ The source 1, 2 or 3 bytes past a word (r3): whole words are read and each
@ destination word is put together from two of them.
.Lshifted:
    cmp     r2, #16
    blo     .Ltail
    push    {r4-r9}
    mov     r8, r3, lsl #3          @ bits to drop from the first word
    rsb     r9, r8, #32
    bic     r1, r1, #3
    ldr     lr, [r1], #4
    sub     r2, r2, #16
1:  ldmia   r1!, {r4-r7}
    mov     r3, lr, lsr r8
    orr     r3, r3, r4, lsl r9
    mov     r4, r4, lsr r8
    orr     r4, r4, r5, lsl r9
    mov     r5, r5, lsr r8
    orr     r5, r5, r6, lsl r9
    mov     r6, r6, lsr r8
    orr     r6, r6, r7, lsl r9
    mov     lr, r7
    stmia   ip!, {r3-r6}
    subs    r2, r2, #16
    bhs     1b
    sub     r1, r1, #4              @ back to the first byte not copied
    add     r1, r1, r8, lsr #3
    pop     {r4-r9}
    add     r2, r2, #16
    b       .Ltail
    endfn   memcpy, __aeabi_memcpy, __aeabi_memcpy4, __aeabi_memcpy8, __qf_copy

@ void __aeabi_memset(void *dst, size_t n, int c), __aeabi_memclr(void *dst, size_t n)
    routine __aeabi_memclr, __aeabi_memclr4, __aeabi_memclr8
    mov     r2, #0
    routine __aeabi_memset, __aeabi_memset4, __aeabi_memset8
    eor     r1, r1, r2              @ swap n and c
    eor     r2, r1, r2
    eor     r1, r1, r2
@ void *memset(void *dst, int c, size_t n)
    routine memset
    push    {r0, lr}
    mov     ip, r0
    and     r1, r1, #0xFF
    orr     r1, r1, r1, lsl #8
    orr     r1, r1, r1, lsl #16
    cmp     ip, #SRAM_START
    bhs     .Lsetbytes
    tst     ip, #1                  @ an odd destination: one byte
    beq     1f
    subs    r2, r2, #1
    blo     .Ldone
    and     r3, r1, #0xFF
    bl      putbyte
1:  tst     ip, #2                  @ then a halfword, to a word boundary
    beq     2f
    cmp     r2, #2
    blo     .Lsettail
    strh    r1, [ip], #2
    sub     r2, r2, #2
2:  mov     r0, r1
    mov     r3, r1
    mov     lr, r1
    subs    r2, r2, #32
    blo     .Lsetwords
    push    {r4-r7}
    mov     r4, r1
    mov     r5, r1
    mov     r6, r1
    mov     r7, r1
    subs    r2, r2, #96
    blo     4f
3:  stmia   ip!, {r0, r1, r3-r7, lr} @ 128 bytes a turn
    stmia   ip!, {r0, r1, r3-r7, lr}
    stmia   ip!, {r0, r1, r3-r7, lr}
    stmia   ip!, {r0, r1, r3-r7, lr}
    subs    r2, r2, #128
    bhs     3b
4:  tst     r2, #64
    stmiane ip!, {r0, r1, r3-r7, lr}
    stmiane ip!, {r0, r1, r3-r7, lr}
    tst     r2, #32
    stmiane ip!, {r0, r1, r3-r7, lr}
    pop     {r4-r7}
.Lsetwords:
    tst     r2, #16
    stmiane ip!, {r0, r1, r3, lr}
    tst     r2, #8
    stmiane ip!, {r0, r1}
    tst     r2, #4
    strne   r1, [ip], #4
.Lsettail:
    tst     r2, #2
    strhne  r1, [ip], #2
    tst     r2, #1
    beq     .Ldone
    and     r3, r1, #0xFF
    bl      putbyte
    b       .Ldone
.Lsetbytes:
    subs    r2, r2, #1
    strbhs  r1, [ip], #1
    bhi     .Lsetbytes
    b       .Ldone

    endfn   __aeabi_memclr, __aeabi_memclr4, __aeabi_memclr8
    endfn   __aeabi_memset, __aeabi_memset4, __aeabi_memset8, memset
