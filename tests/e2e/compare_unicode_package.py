"""Reads the package of a 5.X run (GBK, commas) and the 5.X (Unicode) package of
the same items (UTF-16 with a byte order mark, tabs) as CSV readers of their own
would, and prints each field that differs: every row must hold the same fields
under the same names, tabs and line breaks inside them made spaces, and the
columns the 5.X package lacks empty. Main pictures are named after the clock:
their 32-digit names count as one. The last line counts the rows compared."""

import csv
import re
import sys

with open(sys.argv[1], encoding="gbk", newline="") as package:
    five = list(csv.reader(package, strict=True))
with open(sys.argv[2], encoding="utf-16", newline="") as package:
    unicode = list(csv.reader(package, delimiter="\t", strict=True))


def unstamped(text):
    return re.sub("[0-9a-f]{32}", "#", text)


def by_item_id(rows, names):
    column = names.index("num_id")
    return {row[column]: row for row in rows}


if unicode[0] != ["version 1.00"]:
    print("first line", unicode[0])
names, unicode_names = five[1], unicode[1]
if len(unicode_names) != 63:
    print("names", len(unicode_names))
rows, unicode_rows = by_item_id(five[3:], names), by_item_id(unicode[3:], unicode_names)
if sorted(rows) != sorted(unicode_rows):
    print("items", sorted(rows), sorted(unicode_rows))
for item_id, row in sorted(rows.items()):
    unicode_row = unicode_rows.get(item_id, [])
    if len(unicode_row) != len(unicode_names):
        print(item_id, "fields", len(unicode_row))
        continue
    for name, field in zip(unicode_names, unicode_row):
        expected = row[names.index(name)] if name in names else ""
        expected = re.sub("[\t\r\n]", " ", expected)
        if unstamped(field) != unstamped(expected):
            print(item_id, name, repr(field), "!=", repr(expected))
print("rows", len(rows))
