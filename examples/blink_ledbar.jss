[DEVICES]
a=2
d1=2
s1=0
p1=100,100,180,240,examples/ledbar628.hex,4000000,,,,,,,,,64,
d2=6
s2=0
p2=120,320,255,255,255,255,255,255,255,255,

[D2]
IO1=1,8
IO2=1,9

[Scope Form]
left=100
top=100
width=436
height=560
Edit_compression_sampling=7
Edit_posttrigger=10
spin_sample_reduction=14

[Scope Colors]
background=0
high=255
low=65280
analog=16776960
ana_baseline=65535
left_marker=32768
right_marker=255

[Scope_inputs]
aantal=2
breaks=0
d1=1
p1=8
bank1=0
bitsize1=1
k1=0
d2a1=0
d2=1
p2=9
bank2=0
bitsize2=1
k2=0
d2a2=0

