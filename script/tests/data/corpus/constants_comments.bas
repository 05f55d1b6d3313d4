// Comments start with ', REM or //
Const K As Integer = 5   // an Integer constant is used as a Long
Const Y As Byte = 200
Const F As Single = 1.5
Const L As Long = 7
REM the kinds the uses see
Print VarType(K); " "; VarType(Y); " "; VarType(F); " "; VarType(L)
Print Y + Y; " "; 10 // 4 is no operator here
