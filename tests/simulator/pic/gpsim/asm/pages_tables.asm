; CALL/RETURN/RETLW, RETLW tables read through PCL (one crossing a 256-word
; boundary), computed jumps, nested calls eight deep and, on the 16F87x,
; calls into the other code pages with PCLATH.
;@ chips 16F628 16F877 16F876
;@ cycles 2 7 12 13 15 3000 5000
; A write to PCL takes one cycle in the emulation and two on the chip (the
; emulation's two-cycle instructions are CALL, GOTO, RETURN, RETLW, RETFIE
; and taken skips only), so after the first table read (cycle 15) the two
; run out of step: the comparisons before it check the first call and jump,
; the later ones the whole result once both wait at "done".

        include "chip.inc"

idx     equ     0x20
sum     equ     0x21
depth   equ     0x22
maxd    equ     0x23
tmp     equ     0x24

        org     0
        goto    start

; Returns entry W of a 20-entry table that crosses 0x200.
lookup  movwf   tmp
        movlw   high table
        movwf   PCLATH
        movlw   low table
        addwf   tmp,w
        btfsc   STATUS,C
        incf    PCLATH,f
        movwf   PCL

; Recursion: calls itself until depth reaches W's count (7 nested calls
; below the one from main: eight levels in use at the bottom).
nest    incf    depth,f
        movf    depth,w
        subwf   maxd,w
        btfsc   STATUS,Z
        goto    nest_end
        call    nest
nest_end
        decf    depth,f
        incf    0x30,f
        return

; A jump table through PCL within one page.
jump    addwf   PCL,f
        goto    j0
        goto    j1
        goto    j2
        retlw   0x33
j0      retlw   0x10
j1      retlw   0x11
j2      retlw   0x12

start   clrf    sum
        clrf    idx
tloop   movf    idx,w
        call    lookup
        addwf   sum,f
        movf    idx,w
        xorwf   sum,w
        movwf   tmp
        rlf     tmp,f
        incf    idx,f
        movlw   20
        subwf   idx,w
        btfss   STATUS,C
        goto    tloop
        clrf    PCLATH
        ; nested calls
        movlw   8
        movwf   maxd
        clrf    depth
        call    nest
        ; jump table
        movlw   0
        call    jump
        movwf   0x31
        movlw   2
        call    jump
        movwf   0x32
        movlw   3
        call    jump
        movwf   0x33
        ifdef   FAMILY_877
        ; far calls: each routine returns its page number in W
        movlw   high far1
        movwf   PCLATH
        call    far1
        movwf   0x34
        movlw   high far2
        movwf   PCLATH
        call    far2
        movwf   0x35
        movlw   high far3
        movwf   PCLATH
        call    far3
        movwf   0x36
        movlw   high far3
        movwf   PCLATH
        goto    far3b           ; a GOTO to page 3 and back to page 0
back    clrf    PCLATH
        endif
done    goto    done

        org     0x1F8
table   dt      1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 0x80, 0x7F, 0xFF, 0, 0x42, 0x24, 0x99, 0x66

        ifdef   FAMILY_877
        org     0x0800
far1    retlw   1
        org     0x1234
far2    movlw   high far2       ; PCLATH reads back as set
        movwf   0x37
        retlw   2
        org     0x1FF0
far3    retlw   3
far3b   movlw   0xAB
        movwf   0x38
        clrf    PCLATH
        goto    back
        endif
        end
