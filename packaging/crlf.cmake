# Copies the text file IN to OUT with every line ending in CR LF, as the
# program's resource files are installed (make install does the same).
file(READ "${IN}" text)
string(REGEX REPLACE "\r*\n" "\r\n" text "${text}")
file(WRITE "${OUT}" "${text}")
