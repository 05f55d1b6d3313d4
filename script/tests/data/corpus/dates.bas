' Date literals, conversions and the default date text (en_US pinned)
d = #1/2/2004 12:00:00 PM#
Print d
Dim t As Date
t = "17.05.2005"
Print t
t = "Jan 5,2005 10:11:12"
Print t
t = "10:20"
Print t
t = 37988.5
Print t
Dim x As Double
x = #1/2/2004#
Print x
t = "1/2/05"
Print t
t = "1/2/45"
Print t
t = #12/31/1999 11:59:59 PM#
Print t
Const Birthday = #3/4/1990#
Print Birthday
