; compiled by jal
; ********** variable mapping
; 07F:0 ;
; breakpoint_ extra
; 022:30 ; bit three
;   flag

; 0x9:0 ;
; bad
; 030:0 ;
; last
