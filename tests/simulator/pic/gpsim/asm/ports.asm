; PORTB read back through TRISB: output bits read their latch, input bits
; their pins; read-modify-write instructions on the port.
;@ chips 16F628 16F877
;@ cycles 2 5 10 15 20 30 40 50 60 80 100
; Unconnected inputs read 1 in the emulation; in gpsim a pull-up on each
; pin of port B gives the same levels.  (gpsim's own weak pull-ups, RBPU,
; give up once a 0 has been written to the latch of an input bit.)
;@ gpsim module library libgpsim_modules
;@ gpsim module load pullup pu0
;@ gpsim node nb0
;@ gpsim attach nb0 pu0.pin portb0
;@ gpsim module load pullup pu1
;@ gpsim node nb1
;@ gpsim attach nb1 pu1.pin portb1
;@ gpsim module load pullup pu2
;@ gpsim node nb2
;@ gpsim attach nb2 pu2.pin portb2
;@ gpsim module load pullup pu3
;@ gpsim node nb3
;@ gpsim attach nb3 pu3.pin portb3
;@ gpsim module load pullup pu4
;@ gpsim node nb4
;@ gpsim attach nb4 pu4.pin portb4
;@ gpsim module load pullup pu5
;@ gpsim node nb5
;@ gpsim attach nb5 pu5.pin portb5
;@ gpsim module load pullup pu6
;@ gpsim node nb6
;@ gpsim attach nb6 pu6.pin portb6
;@ gpsim module load pullup pu7
;@ gpsim node nb7
;@ gpsim attach nb7 pu7.pin portb7

        include "chip.inc"

rd      macro   dst
        movf    PORTB,w
        movwf   dst
        endm

        org     0
        bank1
        movlw   0x0F
        movwf   TRISB           ; RB7-RB4 outputs, RB3-RB0 inputs
        bank0
        movlw   0xA5
        movwf   PORTB
        rd      0x20            ; 0xAF
        bsf     PORTB,4         ; reads the pins, writes the latch
        rd      0x21
        incf    PORTB,f         ; Z from the port read back
        keepst  0x22
        rd      0x23
        clrf    PORTB
        rd      0x24
        bank1
        clrf    TRISB           ; all outputs: the latch shows
        bank0
        rd      0x25
        movlw   0x3C
        movwf   PORTB
        rd      0x26
        bank1
        movlw   0xF0
        movwf   TRISB
        bank0
        rd      0x27            ; RB3-RB0 from the latch, the rest pulled up
        comf    PORTB,w
        keepst  0x28
        movwf   0x29
        swapf   PORTB,w
        movwf   0x2A
        bank1
        movlw   0xFF
        movwf   TRISB
        bank0
        rd      0x2B
        clrw
        addlw   0
done    goto    done
        end
