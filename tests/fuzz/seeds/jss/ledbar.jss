[DEVICES]
a=2
d1=2
s1=0
p1=100,100,180,240,examples/blink628.hex,4000000,,,,,,,,,64,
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
height=430
Edit_compression_sampling=1003
Edit_posttrigger=10
spin_sample_reduction=0

[Scope Colors]
background=0
high=255
low=65280
analog=16776960
ana_baseline=65535
left_marker=32768
right_marker=255

[Scope_inputs]
aantal=0
breaks=0

