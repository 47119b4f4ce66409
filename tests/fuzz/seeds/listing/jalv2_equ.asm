; compiler: jal jalv25r9 (compiled Jan 12 2025)

                                list p=16f628a, r=dec
                                errorlevel -306 ; no page boundary warnings
                                errorlevel -302 ; no bank 0 warnings
                                errorlevel -202 ; no 'argument out of range' warnings

                             __config 0x3f6a
datahi_set macro val
  bsf 3, 6 ; STATUS<rp1>
  endm
datahi_clr macro val
  bcf 3, 6 ; STATUS<rp1>
  endm
datalo_set macro val
  bsf 3, 5 ; STATUS<rp0>
  endm
datalo_clr macro val
  bcf 3, 5 ; STATUS<rp0>
  endm
irp_clr macro
  bcf 3, 7 ; STATUS<irp>
  endm
irp_set macro
  bsf 3, 7 ; STATUS<irp>
  endm
branchhi_set macro lbl
  nop
  endm
branchhi_clr macro lbl
  nop
  endm
branchlo_set macro lbl
    bsf 10, 3 ; PCLATH<3>
  endm
branchlo_clr macro lbl
    bcf 10, 3 ; PCLATH<3>
  endm
v_false                        EQU 0
v_all_output                   EQU 0
v__ind                         EQU 0x0000  ; _ind
v__status                      EQU 0x0003  ; _status
v__c                           EQU 0
v__fsr                         EQU 0x0004  ; _fsr
v_portb_                       EQU 0x0006  ; portb_
v_portb_shadow_                EQU 0x007c  ; portb_shadow_
v_cmcon                        EQU 0x001f  ; cmcon
v_trisb                        EQU 0x0086  ; trisb
v_step                         EQU 3
v_counter                      EQU 0x0022  ; counter
v_toggled                      EQU 0x0068  ; toggled-->_bitbucket:0
v_total                        EQU 0x0023  ; total
v_pattern                      EQU 0x0025  ; pattern
v_buffer                       EQU 0x0029  ; buffer
v_history                      EQU 0x00a0  ; history
v____temp_17                   EQU 0x0065  ; _temp
v__bitbucket                   EQU 0x0068  ; _bitbucket
v__pic_sign                    EQU 0x0021  ; _pic_sign
v___x_52                       EQU 0x007c  ; x-->portb_shadow_
v___amount_1                   EQU 0x0069  ; add:amount
v_doubled                      EQU 0x006a  ; add:doubled
