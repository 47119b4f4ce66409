; The TX pin reads as its port again once SPEN is cleared: PORTB<2> (RC6 on
; the 87x) read while a frame of 0x00 goes out shows the line low, and read
; right after SPEN goes off shows the latch's high.  The frame starts up to
; one bit time (104 cycles) later in gpsim (see usart.asm): the read comes
; some 150 cycles in, inside the start bit and eight low data bits either way.
;@ chips 16F628 16F877
;@ cycles 2 10 100 300 1200
; gpsim keeps the pin at the transmitter's low level once SPEN is cleared,
; also after the latch is written again and long after the frame's end;
; SPEN = 0 gives the pin back to the port (the data sheets' RCSTA).
;@ expect@16F628 0x22=0x04 0x23=0x04 0x24=0x04 -- gpsim keeps the USART's level on RB2
;@ expect@16F877 0x22=0x40 0x23=0x40 0x24=0x40 -- gpsim keeps the USART's level on RC6

        include "chip.inc"

        org     0
        ifdef FAMILY_628
TXPORT  equ     PORTB
TXTRIS  equ     TRISB
TXBIT   equ     2
        else
TXPORT  equ     PORTC
TXTRIS  equ     TRISC
TXBIT   equ     6
        endif
        bsf     TXPORT,TXBIT    ; the latch high
        bank1
        bcf     TXTRIS,TXBIT    ; an output
        movlw   25
        movwf   SPBRG
        movlw   b'00100100'     ; TXEN, BRGH, asynchronous
        movwf   TXSTA
        bank0
        movf    TXPORT,w
        andlw   1 << TXBIT
        movwf   0x25            ; the port's own pin: high
        movlw   b'10000000'     ; SPEN
        movwf   RCSTA
        clrw
        movwf   TXREG
        movlw   50              ; into the frame
        movwf   0x20
wait    decfsz  0x20,f
        goto    wait
        movf    TXPORT,w
        andlw   1 << TXBIT
        movwf   0x21            ; the frame: low
        bcf     RCSTA,SPEN
        movf    TXPORT,w
        andlw   1 << TXBIT
        movwf   0x22            ; the latch: high
        clrw                    ; W holds no read (gpsim's differs)
        bsf     TXPORT,TXBIT    ; the latch written again
        movf    TXPORT,w
        andlw   1 << TXBIT
        movwf   0x23            ; high
        clrw                    ; W holds no read (gpsim's differs)
        clrf    0x20            ; past where the frame would have ended
wait2   decfsz  0x20,f
        goto    wait2
        movf    TXPORT,w
        andlw   1 << TXBIT
        movwf   0x24            ; high
        clrw                    ; W holds no read (gpsim's differs)
done    goto    done
        end
