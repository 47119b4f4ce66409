; Computed gotos: RETLW tables reached through ADDWF PCL,F and MOVWF PCL,
; and a jump table; each PCL write takes two cycles, so a loop over the
; table stays in step with the chip cycle for cycle.
;@ chips 16F628 16F877
;@ cycles 2 10 11 32 251 1003 10007

        include "chip.inc"

        org     0
        goto    start

table   addwf   PCL,f           ; W = index 0..3
        retlw   0x11
        retlw   0x22
        retlw   0x44
        retlw   0x88

jumps   movwf   PCL             ; W = low byte of the target
j0      incf    0x30,f
        return
j1      incf    0x31,f
        return

start   clrf    0x20            ; index
        clrf    0x21            ; sum of the table values
        clrf    0x22            ; passes
loop    movf    0x20,w
        andlw   3
        call    table
        addwf   0x21,f
        movlw   low j0
        btfsc   0x20,0
        movlw   low j1
        call    jumps
        bsf     PCLATH,0        ; a PCL write with PCLATH on another page
        movlw   low back
        movwf   PCL
        org     0x100
back    clrf    PCLATH
        incf    0x20,f
        incf    0x22,f
        goto    loop
        end
