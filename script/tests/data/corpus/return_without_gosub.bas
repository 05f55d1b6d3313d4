Print "a"
Return
