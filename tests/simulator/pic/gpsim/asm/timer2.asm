; Timer2 against PR2 with prescaler and postscaler: the period polled with
; TMR2IF, TMR2 read while running, then TMR2 interrupts.
;@ chips 16F628 16F877
;@ cycles 2 10 20 30 16000 20000
; Each setting is measured three times and only the last, steady period is
; kept.  Between the first wait and "done" the two run a few cycles apart,
; so only the end is compared.
; The emulation raises TMR2IF when TMR2 reaches PR2, the chip when it then
; resets to 0: a program that stops the timer right after the flag reads
; PR2 (or a count from it) where the chip reads 0.
;@ mask 0x27 0x28 0x29 -- TMR2 read right after its flag: flag set at the match
; The 4-cycle wait samples the 528-cycle period of the last setting, so its
; count depends on the phase it started in, which the flag's cycle moves.
;@ near 0x26 1 -- wait passes over a period that is not a multiple of 4
;@ near 0x30 1 -- the same count as 0x26

        include "chip.inc"

cnt     equ     0x30
ticks   equ     0x31

        org     0
        goto    start
        org     4
        bcf     PIR1,TMR2IF
        incf    ticks,f
        retfie

; Counts 4-cycle passes until TMR2IF is set; W = passes
measure clrf    cnt
m1      incf    cnt,f
        btfss   PIR1,TMR2IF
        goto    m1
        bcf     PIR1,TMR2IF
        movf    cnt,w
        return

start   bank1
        movlw   9
        movwf   PR2             ; period 10
        bank0
        clrf    TMR2
        movlw   b'00000100'     ; on, 1:1, 1:1
        movwf   T2CON
        movf    TMR2,w
        movwf   0x20
        movf    TMR2,w
        movwf   0x21
        nop
        nop
        movf    TMR2,w
        movwf   0x22
        movf    TMR2,w
        movwf   0x23
        bcf     PIR1,TMR2IF
        call    measure         ; first, partial period
        call    measure
        call    measure
        movwf   0x24
        ; postscale 1:3, prescale 1:4: TMR2IF every 120 cycles
        movlw   b'00010101'
        movwf   T2CON
        call    measure
        call    measure
        call    measure
        movwf   0x25
        ; prescale 1:16, PR2 = 0x20: 528 cycles, postscale 1:1
        bank1
        movlw   0x20
        movwf   PR2
        bank0
        movlw   b'00000110'
        movwf   T2CON
        call    measure
        call    measure
        call    measure
        movwf   0x26
        ; stopped: TMR2 keeps its value
        bcf     T2CON,TMR2ON
        movf    TMR2,w
        movwf   0x27
        nop
        movf    TMR2,w
        movwf   0x28
        ; interrupts with PR2 = 49, 1:1: every 50 cycles, 20 of them
        bank1
        movlw   49
        movwf   PR2
        bsf     PIE1,TMR2IE
        bank0
        clrf    TMR2
        clrf    ticks
        bcf     PIR1,TMR2IF
        movlw   b'11000000'
        movwf   INTCON
        movlw   b'00000100'
        movwf   T2CON
w2      movlw   20
        subwf   ticks,w
        btfss   STATUS,C
        goto    w2
        clrf    INTCON
        clrf    T2CON
        movf    TMR2,w
        movwf   0x29
        clrw                    ; W and flags independent of the masked value
        addlw   0
done    goto    done
        end
