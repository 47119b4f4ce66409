; Cycle alignment of the two simulators: PC, W and the registers after every
; single count through one- and two-cycle instructions (NOP, GOTO, CALL,
; RETURN, RETLW, taken and untaken skips).
;@ chips 16F628 16F877
;@ cycles 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46

        include "chip.inc"

        org     0
        nop
        goto    a1
        nop
a1      movlw   1
        call    s1
        movwf   0x20
        incf    0x20,f
        btfsc   0x20,0          ; bit 0 clear: taken
        goto    bad
        btfss   0x20,1          ; bit 1 set: taken
        goto    bad
        btfsc   0x20,1          ; not taken
        incf    0x21,f
        decfsz  0x20,f          ; 2 -> 1: not taken
        incf    0x21,f
        decfsz  0x20,f          ; 1 -> 0: taken
        goto    bad
        call    s2
        movwf   0x22
        goto    $+1
        goto    $+1
done    goto    done
bad     movlw   0xEE
        movwf   0x7F
        goto    done
s1      nop
        return
s2      call    s3
        retlw   0x42
s3      retlw   0x17
        end
