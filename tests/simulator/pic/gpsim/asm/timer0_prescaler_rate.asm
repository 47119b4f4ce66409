; The TMR0 prescaler is a counter that runs on; the OPTION register's PS
; bits only choose which of its stages drives TMR0 (the data sheets' block
; diagram of the Timer0/watchdog prescaler: an 8-bit prescaler followed by
; an 8-to-1 multiplexer).  A change of rate therefore takes effect at once,
; with the count the prescaler has: from 1:8 to 1:2 TMR0 counts every second
; cycle right away, not after the rest of an eight-cycle count.  Every read
; is two cycles after the one before it.  (The other way, 1:2 to 1:8, the
; multiplexer may pass an edge of its own at the switch: not looked at.)
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 30 200

        include "chip.inc"

rd      macro   dst
        movf    TMR0,w
        movwf   dst
        endm

setopt  macro   value
        bsf     STATUS,RP0
        movlw   value
        movwf   OPTION_REG
        bcf     STATUS,RP0
        endm

        org     0
        setopt  b'11010010'     ; to TMR0, 1:8
        clrf    TMR0            ; the prescaler from 0
        nop
        nop
        nop
        nop
        nop
        setopt  b'11010000'     ; 1:2
        rd      0x20
        rd      0x21
        rd      0x22
        rd      0x23
        rd      0x24
        clrw
        addlw   0
done    goto    done
        end
