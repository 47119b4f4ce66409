; The watchdog's period: 18 ms without postscaler, twice that with the
; postscaler at 1:2 (the typical time-out of the data sheets' electrical
; characteristics, times the rate the OPTION register gives it).  A 5-cycle
; loop counts until the watchdog resets the chip; the count survives the
; reset in RAM and is logged by the next start.  At 4 MHz 18 ms are 18000
; cycles, 3600 passes (0x0E10), and 36 ms 7200 passes (0x1C20).
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ variants WATCHDOG
;@ crystals 4000000
;@ cycles 1000 60000
; The figure is a typical one: the counts are checked against it with a
; window of half a percent (gpsim lands on 0x0E10 and 0x1C20 exactly):
;@ expect 0x21=0x0E 0x20=0x00..0x24 -- passes in 18 ms
;@ expect 0x23=0x1C 0x22=0x0C..0x34 -- passes in 36 ms
;@ mask pc 0x7C 0x7D -- the running count, its cycle of the time-out

        include "chip.inc"

magic   equ     0x7F
starts  equ     0x7E
lo      equ     0x7C
hi      equ     0x7D

        org     0
        movlw   0xA5
        xorwf   magic,w
        btfsc   STATUS,Z
        goto    again
        movlw   0xA5
        movwf   magic
        clrf    starts
        movlw   b'11011000'     ; prescaler to TMR0: the watchdog at 1:1
        goto    count
again   incf    starts,f
        movlw   2
        subwf   starts,w
        btfsc   STATUS,Z
        goto    second
        movf    lo,w            ; passes in the first period
        movwf   0x20
        movf    hi,w
        movwf   0x21
        movlw   b'11011001'     ; the watchdog at 1:2
        goto    count
second  movf    lo,w            ; passes in the second
        movwf   0x22
        movf    hi,w
        movwf   0x23
        clrw
        addlw   0
hold    clrwdt
        goto    hold
count   bsf     STATUS,RP0
        movwf   OPTION_REG
        bcf     STATUS,RP0
        clrf    lo
        clrf    hi
        clrwdt
wait    incf    lo,f            ; 5 cycles a pass
        btfsc   STATUS,Z
        incf    hi,f
        goto    wait
        end
