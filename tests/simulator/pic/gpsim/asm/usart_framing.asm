; A frame whose stop bit is low is a framing error: the byte still loads
; RCREG and raises RCIF, and FERR is set; FERR is buffered with its byte, so
; that RCSTA shows the FERR of the byte in RCREG and a read of RCREG brings
; the next byte's (DS30292 section 10.2.2 USART Asynchronous Receiver;
; DS40300, the USART chapter's asynchronous receiver section).  The line is
; driven by the program itself (RB3 to RB1 on the 62x, RC5 to RC7 on the
; 87x), 16 cycles a bit (BRGH, SPBRG 3).  0x5A arrives with a low stop bit
; and the line held low a bit longer (no start bit until it was idle), then
; 0xA5 as it should, then 0x3C with a low stop bit and 0x42 unread behind
; it.  gpsim sets FERR but loads the byte shifted by one bit (0xB4 for
; 0x5A), and after the second error shows FERR for neither byte and 0x78
; twice: the data sheet's figures decide.
;@ chips 16F627 16F628 16F873 16F874 16F876 16F877
;@ wire@16F627,16F628 RB3 RB1
;@ wire@16F873,16F874,16F876,16F877 RC5 RC7
;@ cycles 2 300 600 1000 1100
;@ expect 0x20=0x94 0x21=0x20 0x22=0x5A -- the low stop bit: FERR, RCIF and the byte
;@ expect 0x23=0x90 0x24=0xA5 -- a good frame after it: FERR clear
;@ expect 0x25=0x94 0x26=0x3C -- two bytes waiting: FERR of the first, in RCREG
;@ expect 0x27=0x90 0x28=0x42 -- read, the second byte and its FERR
;@ expect w=0x42 -- the last byte read

        include "chip.inc"
        ifdef FAMILY_628
LINE equ PORTB
LBIT equ 3
        else
LINE equ PORTC
LBIT equ 5
        endif
; One bit on the line: its level, then 15 cycles more.
bit1    macro
        bsf     LINE,LBIT
        call    wait14
        endm
bit0    macro
        bcf     LINE,LBIT
        call    wait14
        endm
; A frame: start bit, 8 data bits from bit 0 on, a stop bit high (stop 1)
; or low and held low a bit longer (stop 0), then two idle bits.
frame   macro   byte, stop
        local i
        bit0
i = 0
        while i < 8
        if (byte >> i) & 1
        bit1
        else
        bit0
        endif
i = i + 1
        endw
        if stop
        bit1
        else
        bit0
        bit0
        endif
        bit1
        bit1
        endm
        org     0
        goto    start
wait14  movlw   3               ; with the call: 15 cycles
        movwf   0x70
wl      decfsz  0x70,f
        goto    wl
        nop
        return
start   bank1
        movlw   3
        movwf   SPBRG           ; 16 cycles a bit
        movlw   b'00000100'     ; BRGH, async
        movwf   TXSTA
        ifdef FAMILY_628
        movlw   b'11110111'     ; RB3 an output
        movwf   TRISB
        else
        movlw   b'11011111'     ; RC5 an output
        movwf   TRISC
        endif
        bank0
        bsf     LINE,LBIT
        movlw   b'10010000'     ; SPEN, CREN
        movwf   RCSTA
        call    wait14
        call    wait14
        frame   0x5A, 0
        movf    RCSTA,w
        movwf   0x20
        movf    PIR1,w
        andlw   0x20
        movwf   0x21
        movf    RCREG,w
        movwf   0x22
        frame   0xA5, 1
        movf    RCSTA,w
        movwf   0x23
        movf    RCREG,w
        movwf   0x24
        frame   0x3C, 0
        frame   0x42, 1
        movf    RCSTA,w
        movwf   0x25
        movf    RCREG,w
        movwf   0x26
        movf    RCSTA,w
        movwf   0x27
        movf    RCREG,w
        movwf   0x28
done    goto    done
        end
