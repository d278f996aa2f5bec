#!/usr/bin/env python3
"""Runs the program that loses objects of its own under the leak check with the project's
suppressions, and fails unless LeakSanitizer reports each of them, the stack of a leak naming the
routine that lost it. An object and its private part point at each other, so the report calls
them indirect leaks: either kind counts.

    expect-lost-objects.py PROGRAM SUPPRESSIONS ROUTINE...
"""
import os
import re
import subprocess
import sys

SKIP = 77


def main():
    program, suppressions, routines = sys.argv[1], sys.argv[2], sys.argv[3:]
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "offscreen"
    # As scripts/sanitize runs the tests, but the report ends the program with its exit code
    # rather than an abort.
    env["ASAN_OPTIONS"] = "halt_on_error=1:detect_leaks=1"
    env["LSAN_OPTIONS"] = f"suppressions={suppressions}:print_suppressions=0"
    run = subprocess.run([program], env=env, capture_output=True, text=True, timeout=240)
    if run.returncode == SKIP:
        print(run.stdout, end="")
        return SKIP
    report = run.stderr
    # One block a leak: its heading and the stack it was allocated from.
    blocks = re.split(r"\n(?=(?:Direct|Indirect) leak of )", report)
    leaks = [b for b in blocks if re.match(r"(?:Direct|Indirect) leak of ", b)]
    missing = [r for r in routines if not any(re.search(rf"\b{r}\b", b) for b in leaks)]
    if missing:
        print(report, end="")
        print(f"not reported as leaked: {', '.join(missing)}")
        return 1
    print("reported: " + ", ".join(routines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
