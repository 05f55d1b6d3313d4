' File statement errors are run-time errors a handler can see
On Error GoTo Failed
stepName = "missing folder"
Open TEMPDIR & "/missing/x.txt" For Input As #1
stepName = "number 512"
Open TEMPDIR & "/ok.txt" For Output As #512
stepName = "number in use"
Open TEMPDIR & "/ok.txt" For Output As #1
Open TEMPDIR & "/ok2.txt" For Output As #1
stepName = "name in use"
Open TEMPDIR & "/ok.txt" For Output As #2
Close
stepName = "past end"
Open TEMPDIR & "/ok.txt" For Input As #1
Line Input #1, x
Close
stepName = "no match"
Kill TEMPDIR & "/nothing*.zzz"
stepName = "record too long"
Open TEMPDIR & "/rec.bin" For Random As #1 Len = 4
s = "longer than four bytes"
Put #1, 1, s
Close
stepName = "unopened number"
Print #9, "x"
stepName = "done"
Print stepName
End
Failed:
Print stepName
Resume Next
