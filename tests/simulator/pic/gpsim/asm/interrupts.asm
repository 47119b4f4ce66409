; Interrupt entry against the instruction being fetched: Timer0 without
; prescaler overflows every 256 cycles while the main code runs one-cycle
; instructions, GOTOs, taken and untaken skips and CALL/RETURN in turn.
; The handler records TMR0 (the cycles since the overflow) and where the
; main code was.
;@ chips 16F628 16F877
;@ cycles 2 8 100 258 259 260 261 262 263 14000 16000
; The vector comes two cycles after the flag, in gpsim as on the chip, but
; gpsim runs the instruction of the flag's cycle before the entry, where the
; chip runs it after the return (interrupt_latency.asm): the handler sees
; the main code's progress marker one count behind at times, and each
; entry costs the main code a cycle more.  Up to the first overflow
; everything is compared, afterwards the records with that slack, and the
; end once both wait at "done".

        include "chip.inc"

w_save  equ     0x70
s_save  equ     0x71
n       equ     0x72            ; interrupts so far
where   equ     0x73            ; main code's progress marker

;@ near 0x21 0x23 0x25 0x27 0x29 0x2B 0x2D 0x2F 0x31 0x33 0x35 0x37 0x39 0x3B 0x3D 0x3F -6..0 -- progress
;@ near 0x41 0x43 0x45 0x47 0x49 0x4B 0x4D 0x4F 0x51 0x53 0x55 0x57 0x59 0x5B 0x5D 0x5F -6..0 -- progress
;@ near 0x61 0x63 0x65 0x67 0x69 0x6B 0x6D 0x6F 0x73 -6..0 -- progress

        org     0
        goto    start
        org     4
        movwf   w_save
        swapf   STATUS,w
        movwf   s_save
        movf    TMR0,w          ; latency: first, before anything moves it
        bcf     STATUS,RP0
        bcf     STATUS,RP1
        movwf   0x7E
        movf    n,w
        addwf   n,w             ; two bytes per interrupt from 0x20
        addlw   0x20
        movwf   FSR
        movf    0x7E,w
        movwf   INDF
        incf    FSR,f
        movf    where,w
        movwf   INDF
        incf    n,f
        bcf     INTCON,T0IF
        movlw   40
        subwf   n,w
        btfsc   STATUS,Z
        bcf     INTCON,T0IE     ; forty are enough
        swapf   s_save,w
        movwf   STATUS
        swapf   w_save,f
        swapf   w_save,w
        retfie

sub     incf    where,f
        btfss   INTCON,T0IE
        goto    finish          ; leaves a return address behind: harmless
        return

start   clrf    n
        clrf    where
        bsf     STATUS,RP0
        movlw   b'11011000'     ; T0CS = 0, PSA = 1: TMR0 every cycle
        movwf   OPTION_REG
        bcf     STATUS,RP0
        movlw   b'10100000'
        movwf   INTCON
main    incf    where,f         ; a 13-cycle pass of mixed instructions,
        nop                     ; prime against 256, so each interrupt
        goto    $+1             ; meets another instruction
        btfsc   where,7         ; untaken skip (bit 7 set) or taken one
        incf    where,f
        btfss   where,0
        nop
        call    sub
        goto    main
finish  clrw
        addlw   0
done    goto    done
        end
