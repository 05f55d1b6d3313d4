' Resume runs the failing statement again once the handler fixed the cause
d = 0
tries = 0
On Error GoTo Fix
x = 10 / d
Print x; " after"; tries; " tries"
End
Fix:
tries = tries + 1
d = 4
Resume
