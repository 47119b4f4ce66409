; USART wired back to itself (TX to RX): three bytes arrive unread, the
; third overruns (OERR set, RCIF set, two bytes kept, both read out);
; clearing CREN and setting it again clears OERR, and a byte sent after the
; recovery arrives.
;@ chips 16F628 16F877
;@ wire@16F627,16F628 RB2 RB1
;@ wire@16F873,16F874,16F876,16F877 RC6 RC7
;@ cycles 2 5000 20000
;@ mask 0x26 -- gpsim keeps only the first of the two bytes an overrun leaves, the chip both

        include "chip.inc"

; Sends W and waits until the frame is out and has been received.
send    macro
        movwf   TXREG
        bank1
        btfsc   TXSTA,TRMT      ; until the shift register takes the byte
        goto    $-1
        btfss   TXSTA,TRMT      ; until its stop bit is out
        goto    $-1
        bank0
        movlw   40              ; then half a frame more for the receiver
        movwf   0x70
        decfsz  0x70,f
        goto    $-1
        endm

        org     0
        bank1
        txout                   ; for gpsim
        movlw   3               ; BRGH: (3 + 1) x 4 = 16 cycles a bit
        movwf   SPBRG
        movlw   b'00100100'     ; TXEN, BRGH, asynchronous
        movwf   TXSTA
        bank0
        movlw   b'10010000'     ; SPEN, CREN
        movwf   RCSTA
        movlw   0x50
        movwf   0x71
        decfsz  0x71,f          ; the line idles high for a while
        goto    $-1

        movlw   0xA1
        send
        movf    RCSTA,w
        movwf   0x20
        movlw   0xB2
        send
        movlw   0xC3
        send
        movf    RCSTA,w         ; OERR set
        movwf   0x21
        movf    PIR1,w
        andlw   0x20
        movwf   0x22
        movf    RCREG,w         ; the two kept bytes
        movwf   0x25
        movf    RCREG,w
        movwf   0x26
        movf    PIR1,w
        andlw   0x20
        movwf   0x27
        ; the data sheets' recovery
        bcf     RCSTA,CREN
        movf    RCSTA,w
        movwf   0x23
        bsf     RCSTA,CREN
        movf    RCSTA,w         ; OERR clear
        movwf   0x24
        movlw   0xD4
        send
        movf    RCREG,w
        movwf   0x28
        movf    RCSTA,w
        movwf   0x29
done    goto    done
        end
