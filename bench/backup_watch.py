#!/usr/bin/env python3
"""Follows an automatic backup from outside the program: polls the backup folder and the
number of threads of the program's process about every 5 ms and writes one line per change,
"<milliseconds since the epoch> <event> <value>", to the output file, until it is killed.
Events: "files N" (the folder's entries, temporary copies included), "record 1" (a backup's
record, the .TFB written once every copy was written and read back) and "threads N" (the
backup runs on a thread of its own, so the count goes up by one while it runs). Used by
win32_latency.sh MODE=backups.
  backup_watch.py <output file> <backup folder> <process id>"""
import os
import sys
import time


def state(folder, task_folder):
    try:
        names = os.listdir(folder)
    except OSError:
        names = []
    try:
        threads = len(os.listdir(task_folder))
    except OSError:
        threads = 0
    record = int(any(name.upper().endswith(".TFB") for name in names))
    return {"files": len(names), "record": record, "threads": threads}


def main():
    out_path, folder, pid = sys.argv[1], sys.argv[2], sys.argv[3]
    task_folder = f"/proc/{pid}/task"
    last = {}
    with open(out_path, "w") as out:
        while True:
            now = state(folder, task_folder)
            taken = time.time_ns() // 1_000_000
            for event, value in now.items():
                if last.get(event) != value:
                    out.write(f"{taken} {event} {value}\n")
            out.flush()
            last = now
            time.sleep(0.005)


if __name__ == "__main__":
    main()
