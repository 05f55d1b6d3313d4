' Splits a record into fields, cleans and reformats them
Function Field(rec, index)
  Dim start As Long, finish As Long, k As Long
  start = 1
  For k = 1 To index - 1
    start = InStr(start, rec, ";") + 1
    If start = 1 Then
      Field = ""
      Exit Function
    End If
  Next
  finish = InStr(start, rec, ";")
  If finish = 0 Then
    finish = Len(rec) + 1
  End If
  Field = Trim(Mid(rec, start, finish - start))
End Function

rec = "  alice ;SMITH; 42 ;London"
For i = 1 To 5
  f = Field(rec, i)
  Print i; ":["; f; "]"; Len(f)
Next
Print UCase(Left(Field(rec, 1), 1)) & LCase$(Mid$(Field(rec, 1), 2)) & " " & Left$(Field(rec, 2), 1) & LCase(Right(Field(rec, 2), 4))
Print String(5, "=") & Space(2) & String$(3, 42) & Chr(33) & Chr$(Asc("A") + 1)
Print StrComp(Field(rec, 2), "smith"); StrComp(Field(rec, 2), "smith", 1)
Print InStr(1, rec, "smith", 1); InStr(rec, "smith"); InStr(1, rec, "LONDON", 1)
Print "[" & LTrim(rec) & "]"; Len(RTrim(rec))
s = "a" & Chr(9) & "b" & Chr(10)
Print Len(Trim(s)); Asc(Mid(s, 2, 1))
