; USART: asynchronous transmit at 104 cycles per bit (SPBRG 25, BRGH) with
; TXIF and TRMT polled, the receiver enabled on an idle line, then
; synchronous master transmit.
;@ chips 16F628 16F877
;@ cycles 2 10 14 16 20 25000 30000
; Each wait counts 6-cycle passes.  A byte waiting in TXREG moves into the
; shift register once the stop bit before it has been sent, and TRMT rises
; then (DS30292 section 10.2.1 USART Asynchronous Transmitter); gpsim does
; both when that stop bit starts, one bit time (104 cycles, 18 passes)
; earlier.  The wait for TRMT after three frames starts at a TXIF and ends
; at TRMT, both a bit early in gpsim: the same count.  The spans start at 0
; for the cycle counts before the waits have run.
;@ near 0x25 0..19 -- second TXIF: gpsim loads the waiting byte at the start of the stop bit
;@ near 0x2B 0..19 -- TRMT after the nine-bit frame: gpsim sets it at the start of the stop bit
; gpsim's synchronous master is no reference: it reports TRMT after 30
; cycles for two bytes at 4 cycles a bit; the emulation takes the 64 cycles
; and more that the frames need.  Only the end of that part is compared.
;@ mask 0x2C 0x2D 0x78 0x79 -- synchronous TRMT wait (gpsim's timing is off)
; Unconnected inputs read 1 in the emulation; in gpsim a pull-up on the
; RX/DT pin gives the same idle line.
;@ gpsim module library libgpsim_modules
;@ gpsim module load pullup pu_rx
;@ gpsim node rx_line
;@ gpsim@16F627,16F628 attach rx_line pu_rx.pin portb1
;@ gpsim@16F873,16F874,16F876,16F877 attach rx_line pu_rx.pin portc7

        include "chip.inc"

cnt     equ     0x78            ; shared row: the waits run in bank 0 and 1
hi      equ     0x79

; Waits for bit b of register r (bank 0 or 1 as selected), counting 4-cycle
; passes in hi:cnt; stores hi and cnt from FSR on.
waitb   macro   r, b
        local   w
        clrf    cnt
        clrf    hi
w       incf    cnt,f
        btfsc   STATUS,Z
        incf    hi,f
        btfss   r,b
        goto    w
        movf    hi,w
        movwf   INDF
        incf    FSR,f
        movf    cnt,w
        movwf   INDF
        incf    FSR,f
        endm

        org     0
        movlw   0x20
        movwf   FSR
        bank1
        movlw   25
        movwf   SPBRG
        movlw   b'00100100'     ; TXEN, BRGH, asynchronous
        movwf   TXSTA
        bank0
        movlw   b'10010000'     ; SPEN, CREN
        movwf   RCSTA
        waitb   PIR1,TXIF       ; set at once by TXEN
        movlw   0x55
        movwf   TXREG
        waitb   PIR1,TXIF       ; the byte moves to the shift register
        movlw   0xA3
        movwf   TXREG           ; waits in TXREG for the first frame
        waitb   PIR1,TXIF
        movlw   0x0F
        movwf   TXREG
        bank1
        waitb   TXSTA,TRMT      ; all three frames out
        bank0
        movf    RCSTA,w         ; no framing or overrun error, no byte
        andlw   0x06
        movwf   INDF
        incf    FSR,f
        movf    PIR1,w
        andlw   0x20
        movwf   INDF
        incf    FSR,f
        ; nine-bit frame
        bank1
        bsf     TXSTA,TX9
        bsf     TXSTA,TX9D
        bank0
        movlw   0x81
        movwf   TXREG
        bank1
        waitb   TXSTA,TRMT
        ; synchronous master, 4 cycles per bit
        bank0
        clrf    RCSTA
        bank1
        movlw   3
        movwf   SPBRG
        movlw   b'10110000'     ; CSRC, SYNC, TXEN
        movwf   TXSTA
        bank0
        movlw   b'10000000'     ; SPEN
        movwf   RCSTA
        movlw   0xC6
        movwf   TXREG
        movlw   0x39
        movwf   TXREG
        bank1
        waitb   TXSTA,TRMT
        bank0
        clrf    RCSTA
        clrw
        addlw   0
done    goto    done
        end
