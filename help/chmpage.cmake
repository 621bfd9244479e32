# The copy of the help page that goes into MivoHelp.chm: the same text, declared Shift_JIS
# (iconv converts it next). Run with -DIN=page -DOUT=copy.
file(READ "${IN}" page)
string(REPLACE "<meta charset=\"utf-8\">" "<meta charset=\"Shift_JIS\">" page "${page}")
string(REPLACE "charset=utf-8\">" "charset=Shift_JIS\">" page "${page}")
file(WRITE "${OUT}" "${page}")
