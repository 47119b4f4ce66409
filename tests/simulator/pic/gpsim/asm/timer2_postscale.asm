; TMR2 with a postscaler of 1:3: the first TMR2IF comes three periods after
; T2CON is written, and a T2CON write in the middle of a period clears the
; prescaler and postscaler counts, so the next flag comes at the end of that
; period plus two more.  (A TMR2 write clears them too; gpsim then loses its
; period match, so that case is left to the unit tests.)
;@ chips 16F628 16F877
;@ cycles 2 60 131 132 300 600
; The emulation raises TMR2IF when TMR2 reaches PR2, the chip one cycle
; later when it resets to 0; a 4-cycle wait can see that cycle as a pass.
;@ near 0x21 0x22 1 -- TMR2IF at the match, one cycle before the chip's

        include "chip.inc"

; Counts passes of a 4-cycle loop until TMR2IF, into cnt; clears the flag.
waitif  macro   cnt
        local   w
        clrf    cnt
w       incf    cnt,f
        btfss   PIR1,TMR2IF
        goto    w
        bcf     PIR1,TMR2IF
        endm

        org     0
        bank1
        movlw   9
        movwf   PR2
        bank0
        movlw   b'00010100'     ; postscale 1:3, prescale 1, on
        movwf   T2CON
        waitif  0x20
        movlw   b'00010101'     ; prescale 1:4
        movwf   T2CON
        waitif  0x21
        movlw   5
        movwf   0x70
        decfsz  0x70,f
        goto    $-1
        movlw   b'00010101'     ; the same value again, mid-period
        movwf   T2CON
        waitif  0x22
done    goto    done
        end
