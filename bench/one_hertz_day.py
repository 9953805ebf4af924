#!/usr/bin/env python3
"""Writes a 1 Hz day of 32 GPS SVs in the COMPACT2 layout (86,400 epochs,
about 30 MB) for the benchmarks: smooth values in metres with 3 decimals, a
flag now and then, and an SV set that changes every hour as satellites rise
and set (the other epoch lines are "-1").

    bench/one_hertz_day.py FILE
"""
import math
import sys

EPOCHS = 86400
SVS = ["G%02d" % n for n in range(1, 33)]


def main(path):
    with open(path, "w") as out:
        out.write("COMPACT2\nT_SAMP      1.000\nSTART_TIME_MJD     59184.000000\n")
        previous = None
        for epoch in range(EPOCHS):
            hour = epoch // 3600
            # Every hour one of the 32 is down, in turn.
            listed = [sv for k, sv in enumerate(SVS) if k != hour % 32]
            if listed == previous:
                out.write("-1\n")
            else:
                out.write("%d %s\n" % (len(listed), " ".join(listed)))
            previous = listed
            values = []
            for k, sv in enumerate(listed):
                value = 20.0 * math.sin(epoch / (900.0 + 37 * k)) + 0.001 * ((epoch * 7 + k * 13) % 97)
                token = "%9.3f" % value
                if (epoch + 101 * k) % 5000 == 0:
                    token += "S"
                values.append(token)
            out.write(" ".join(values) + "\n")
        out.write("END\n")


if __name__ == "__main__":
    main(sys.argv[1])
