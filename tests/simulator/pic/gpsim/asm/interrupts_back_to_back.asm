; Interrupts that come faster than the handler: TMR2 raises its flag every
; 10 cycles, the handler takes about 20, so the flag is always set again
; when RETFIE runs.  Each entry logs how many main-program instructions
; (INCF cnt) ran since the RETFIE before it: by the data sheets' figure of
; the interrupt timing, the flag is sampled in every cycle, the instruction
; fetched in the cycle that sees it is not executed, and two dummy cycles
; lead to the vector; so after RETFIE, with the flag already set, the next
; entry comes before any main-program instruction.  The first entry logs
; the instructions from enabling to the first interrupt.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 700
; gpsim runs the instruction of the flag's cycle before the first entry, and
; so one INCF fewer after the last (interrupt_latency.asm):
;@ expect 0x20=7 -- INCF from enabling to the first entry
;@ expect 0x70=3 -- INCF after the last entry

        include "chip.inc"

cnt     equ     0x70
last    equ     0x71            ; set by the sixteenth entry

        org     0
        goto    start
        org     4
        movf    cnt,w
        movwf   INDF
        incf    FSR,f
        clrf    cnt
        bcf     PIR1,TMR2IF
        nop
        nop
        nop
        nop
        nop
        nop
        nop
        movlw   0x30            ; sixteen entries
        subwf   FSR,w
        btfsc   STATUS,Z
        goto    final
        retfie
final   bcf     INTCON,PEIE     ; no more entries: RETFIE sets GIE again (gpsim
                                ; sets it only inside an entry, the chip always)
        bsf     last,0
        retfie

start   movlw   0x20
        movwf   FSR
        clrf    cnt
        clrf    last
        bsf     STATUS,RP0
        movlw   9
        movwf   PR2
        bsf     PIE1,TMR2IE
        bcf     STATUS,RP0
        movlw   0x04
        movwf   T2CON
        movlw   0xC0            ; GIE, PEIE
        movwf   INTCON
loop    incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        incf    cnt,f
        btfsc   last,0
        goto    finish
        goto    loop
finish  clrf    T2CON
        clrw
        addlw   0
done    goto    done
        end
