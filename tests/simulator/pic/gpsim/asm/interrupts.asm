; Interrupt entry against the instruction being fetched: Timer0 without
; prescaler overflows every 256 cycles while the main code runs one-cycle
; instructions, GOTOs, taken and untaken skips and CALL/RETURN in turn.
; The handler records TMR0 (the cycles since the overflow) and where the
; main code was.
;@ chips 16F628 16F877
;@ cycles 2 8 100 258 259 260 261 262 263 14000 16000
; The emulation accepts an interrupt when it fetches an instruction: that
; instruction still executes, an idle cycle follows, then the word at 4.
; A flag raised in the second cycle of a two-cycle instruction therefore
; waits for the next fetch, one cycle more than the chip's fixed latency
; (gpsim reads TMR0 = 5 in every handler, the emulation 5 or 6).  Each
; extra cycle goes to the main code, so its progress marker runs up to a
; few counts ahead over the forty interrupts.  The slack is one-sided: the
; emulation is never earlier than the chip.  Up to the first overflow
; everything is compared, afterwards the records with that slack, and the
; end once both wait at "done".

        include "chip.inc"

w_save  equ     0x70
s_save  equ     0x71
n       equ     0x72            ; interrupts so far
where   equ     0x73            ; main code's progress marker

;@ near 0x20 0x22 0x24 0x26 0x28 0x2A 0x2C 0x2E 0x30 0x32 0x34 0x36 0x38 0x3A 0x3C 0x3E 0..1 -- latency
;@ near 0x40 0x42 0x44 0x46 0x48 0x4A 0x4C 0x4E 0x50 0x52 0x54 0x56 0x58 0x5A 0x5C 0x5E 0..1 -- latency
;@ near 0x60 0x62 0x64 0x66 0x68 0x6A 0x6C 0x6E 0x7E 0..1 -- latency
;@ near 0x21 0x23 0x25 0x27 0x29 0x2B 0x2D 0x2F 0x31 0x33 0x35 0x37 0x39 0x3B 0x3D 0x3F 0..4 -- progress
;@ near 0x41 0x43 0x45 0x47 0x49 0x4B 0x4D 0x4F 0x51 0x53 0x55 0x57 0x59 0x5B 0x5D 0x5F 0..4 -- progress
;@ near 0x61 0x63 0x65 0x67 0x69 0x6B 0x6D 0x6F 0x73 0..4 -- progress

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
