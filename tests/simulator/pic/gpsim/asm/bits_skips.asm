; Bit set/clear, bit tests and the counting skips, taken and not taken.
;@ chips 16F628 16F877
;@ cycles 2 5 9 16 40 77 150 301 600 1200 2500 4000 6000

        include "chip.inc"

        org     0
        ; walk a single bit up and down with BSF/BCF
        clrf    0x20
        bsf     0x20,0
        bsf     0x20,7
        bsf     0x20,3
        bcf     0x20,0
        movf    0x20,w
        movwf   0x21            ; 0x88
        movlw   0xFF
        movwf   0x22
        bcf     0x22,1
        bcf     0x22,6
        bcf     0x22,6          ; clearing twice changes nothing

        ; BTFSC / BTFSS, each form taken and not taken; 0x23 counts the
        ; instructions that a skip did not skip
        clrf    0x23
        btfsc   0x21,7          ; set: not skipped
        incf    0x23,f
        btfsc   0x21,6          ; clear: skipped
        incf    0x23,f
        btfss   0x21,3          ; set: skipped
        incf    0x23,f
        btfss   0x21,2          ; clear: not skipped
        incf    0x23,f
        btfss   0x21,3
        goto    wrong           ; skipping a GOTO
        bsf     0x23,7
        ; skips on the flags
        movlw   0x01
        addlw   0xFF            ; C and Z set
        btfsc   STATUS,Z
        bsf     0x23,6
        btfss   STATUS,C
        goto    wrong

        ; DECFSZ with destination f counts 5 to 0 and skips once
        movlw   5
        movwf   0x24
        clrf    0x25
dloop   incf    0x25,f
        decfsz  0x24,f
        goto    dloop
        ; DECFSZ f,w: W gets 0 and skips, f unchanged
        movlw   1
        movwf   0x26
        decfsz  0x26,w
        goto    wrong
        movwf   0x27            ; 0
        ; DECFSZ on 0 gives 0xFF, no skip
        clrf    0x28
        decfsz  0x28,f
        bsf     0x28,0          ; still 0xFF
        ; INCFSZ from 0xF8 skips after 8 steps
        movlw   0xF8
        movwf   0x29
        clrf    0x2A
iloop   incf    0x2A,f
        incfsz  0x29,f
        goto    iloop
        ; INCFSZ f,w with 0xFF in f: W becomes 0, skip, f stays
        movlw   0xFF
        movwf   0x2B
        incfsz  0x2B,w
        goto    wrong
        movwf   0x2C
        ; a nested delay: 0x2D:0x2E counts the inner passes
        movlw   3
        movwf   0x2F
        clrf    0x2D
        clrf    0x2E
outer   movlw   200
        movwf   0x30
inner   incf    0x2E,f
        btfsc   STATUS,Z
        incf    0x2D,f
        decfsz  0x30,f
        goto    inner
        decfsz  0x2F,f
        goto    outer
        ; bit tests on the indirect register
        movlw   0x21
        movwf   FSR
        btfsc   INDF,7
        bsf     0x31,0
        bcf     INDF,7          ; clears bit 7 of 0x21 through FSR
        movlw   0xAA
        movwf   0x32
done    goto    done
wrong   movlw   0xEE
        movwf   0x7F
        goto    done
        end
