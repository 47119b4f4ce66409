; SLEEP halts the chip until the watchdog times out: no instruction runs,
; TMR0 on the instruction clock, TMR1 on the instruction clock and TMR2
; stand still, and the wake-up goes on after SLEEP with TO and PD clear
; (the data sheets' sections on power-down mode and on the watchdog, and
; the WDT wake-up line of their table of STATUS on reset: uuu0 0uuu).
; After the first wake-up the program sleeps again and again and counts
; the wake-ups.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ variants WATCHDOG
;@ crystals 4000000
;@ cycles 1000 17000 20000 100000
; gpsim goes on counting TMR1 and TMR2 from the instruction clock through
; the sleep; on the chip that clock stops, so both keep what they had:
;@ expect 0x21=0..0x10 0x22=0 -- TMR1L and TMR1H after the sleep
;@ expect 0x23=0..0x10 -- TMR2 after the sleep
; The two time-outs come a few cycles apart:
;@ mask pc 0x20 -- TMR0 read a few cycles after the wake-up

        include "chip.inc"

wakes   equ     0x70

        org     0
        bsf     STATUS,RP0
        movlw   b'11011000'     ; TMR0 every cycle; the watchdog at 1:1
        movwf   OPTION_REG
        bcf     STATUS,RP0
        movlw   b'00000001'     ; TMR1 on the instruction clock
        movwf   T1CON
        movlw   b'00000100'     ; TMR2 on, PR2 = 0xFF
        movwf   T2CON
        clrf    TMR0
        clrf    TMR1L
        clrf    TMR1H
        clrf    TMR2
        clrwdt
        sleep
        movf    TMR0,w
        movwf   0x20
        movf    TMR1L,w
        movwf   0x21
        movf    TMR1H,w
        movwf   0x22
        movf    TMR2,w
        movwf   0x23
        movf    STATUS,w
        andlw   0x18
        movwf   0x24
        clrf    wakes
again   sleep
        incf    wakes,f
        goto    again
        end
