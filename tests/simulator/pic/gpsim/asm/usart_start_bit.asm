; The asynchronous transmitter loads TXREG into its shift register at once,
; but the start bit waits for the baud rate generator's shift clock, and a
; write of SPBRG starts the generator again (DS30292 section 10.1 USART
; Baud Rate Generator: "Writing a new value to the SPBRG register causes
; the BRG timer to be reset"; section 10.2.1 USART Asynchronous
; Transmitter: the transmission waits until the BRG has produced a shift
; clock; DS40300, the same sections of its USART chapter).  64 cycles a bit
; (BRGH, SPBRG 15); s is the cycle of the first SPBRG write, whose shift
; clocks come at s + 64k.  The program samples the TX pin at known cycles:
; TXREG written at s + 4, the start bit runs from s + 64 to s + 128
; (high at s + 40, low at s + 100); written at s + 778, it starts at
; s + 832 (high at s + 798, low at s + 850); written at s + 1550 with
; SPBRG written again at s + 1580, it starts at s + 1644, not s + 1600
; (high at s + 1620, low at s + 1670).  gpsim agrees on the first two; it
; does not start its generator again on an SPBRG write, and its start bit
; begins at s + 1600 (low at s + 1620, high again at s + 1670): the data
; sheet's figure decides.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ cycles 2 40 800 1700 2500
;@ expect 0x20=1 0x21=0 -- TXREG at s + 4: the start bit waits for s + 64 (gpsim agrees)
;@ expect 0x22=1 0x23=0 -- TXREG at s + 778: the start bit waits for s + 832 (gpsim agrees)
;@ expect 0x24=1 0x25=0 -- SPBRG written after TXREG: the start bit waits for the new clock

        include "chip.inc"

        ifdef FAMILY_628
TXPORT  equ     PORTB
TXBIT   equ     2
        else
TXPORT  equ     PORTC
TXBIT   equ     6
        endif

cnt     equ     0x70

; Exactly n cycles (n at least 4).
wait    macro   n
        local   k, r
k = (n - 1) / 3
r = n - (3 * k + 1)
        movlw   k
        movwf   cnt
        decfsz  cnt,f
        goto    $-1
        while r > 0
        nop
r = r - 1
        endw
        endm

; The TX pin into file register dst (1 high, 0 low): three cycles, the
; pin read in the second.
sample  macro   dst
        clrf    dst
        btfsc   TXPORT,TXBIT
        incf    dst,f
        endm

; 0xFF into TXREG, then the TX pin sampled into dst1 a cycles after the
; write and into dst2 b cycles after that (a and b at least 6).
probe   macro   a, b, dst1, dst2
        movlw   0xFF
        movwf   TXREG
        wait    a - 2
        sample  dst1
        wait    b - 3
        sample  dst2
        endm

        org     0
        bank1
        txout                   ; for gpsim
        movlw   b'00100100'     ; TXEN, BRGH, asynchronous
        movwf   TXSTA
        bank0
        movlw   0x80            ; SPEN
        movwf   RCSTA
        bank1
        movlw   15
        movwf   SPBRG           ; s
        bank0                   ; s + 1, s + 2
        probe   36, 60, 0x20, 0x21  ; TXREG at s + 4: high at s + 40, the start bit at s + 100
        wait    675
        probe   20, 52, 0x22, 0x23  ; TXREG at s + 778: high at s + 798, the start bit at s + 850
        wait    697
        movlw   0xFF
        movwf   TXREG           ; s + 1550
        wait    26
        bank1
        movlw   15
        movwf   SPBRG           ; s + 1580
        bank0
        wait    36
        sample  0x24            ; s + 1620: high
        wait    47
        sample  0x25            ; s + 1670: the start bit
        clrw
        addlw   0
done    goto    done
        end
