; TMR1 as a counter of T1CKI: it counts rising edges, but after it is
; enabled in counter mode it must first see a falling edge before a rising
; edge counts (DS30292 section 6.2 Timer1 Counter Operation and its figure
; "Timer1 incrementing edge"; DS40300, the Timer1 chapter's counter
; operation section and the same figure).  RB3 drives T1CKI (RB6 on the
; 62x, RC0 on the 87x).  Enabled with T1CKI low, 35 pulses count 34: the
; first rising edge comes before any falling one.  Enabled with T1CKI high,
; the first edge is a falling one and all 35 count.  gpsim's 87x counts the
; first rising edge too (0x23 for 0x22); gpsim's 62x does not count TMR1
; from RB6 at all: the data sheet's figures decide both.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ wire@16F627,16F628 RB3 RB6
;@ wire@16F873,16F874,16F876,16F877 RB3 RC0
;@ cycles 2 30 150 300 400
;@ expect 0x20=0x22 -- enabled with T1CKI low: the first rising edge does not count
;@ expect 0x21=0x23 -- enabled with T1CKI high: every rising edge counts
;@ expect 0x22=0x00 -- stopped, the counter keeps its value

        include "chip.inc"

pulse   macro
        bsf     PORTB,3
        nop
        bcf     PORTB,3
        nop
        endm

        org     0
        bank1
        movlw   b'11110111'     ; RB3 an output
        movwf   TRISB
        bank0
        clrf    PORTB           ; T1CKI low
        clrf    TMR1L
        clrf    TMR1H
        movlw   b'00000111'     ; TMR1 on, external clock, not synchronised
        movwf   T1CON
        variable i
i = 0
        while i < 35
        pulse
i = i + 1
        endw
        movf    TMR1L,w
        movwf   0x20
        ; stopped: edges change nothing; then enabled with T1CKI high
        clrf    T1CON
        clrf    TMR1L
        pulse
        pulse
        movf    TMR1L,w
        movwf   0x22
        bsf     PORTB,3
        movlw   b'00000111'
        movwf   T1CON
        nop
i = 0
        while i < 35
        bcf     PORTB,3
        nop
        bsf     PORTB,3
        nop
i = i + 1
        endw
        movf    TMR1L,w
        movwf   0x21
        clrw
        addlw   0
done    goto    done
        end
