"""Reads a data package as a CSV reader of its own would: prints one line per
record, its number of fields and then each field as the hex digits of its GBK
bytes, separated by single spaces."""

import csv
import sys

with open(sys.argv[1], encoding="gbk", newline="") as package:
    for record in csv.reader(package, strict=True):
        print(len(record), *(field.encode("gbk").hex() for field in record))
