"""Runs the office headless with a profile of its own, as one process group.

A fresh profile can make the first start end with exit code 81 once it has
set itself up; the run is then repeated. The office is started in a session
of its own so that, should it hang, the whole group (the launcher and the
office process it starts) is ended by the group's process id.
"""
import os
import signal
import subprocess


def run(soffice, profile, args, env=None, timeout=300):
    """Returns (exit code, output). The profile is a folder path."""
    cmd = [soffice, f"-env:UserInstallation={profile.resolve().as_uri()}", "--headless", "--invisible",
           "--norestore", "--nolockcheck"] + list(args)
    for _ in range(3):
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, start_new_session=True)
        try:
            output, _ = proc.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            output, _ = proc.communicate()
            return -1, output.decode(errors="replace") + f"\n(the office did not finish within {timeout} s)"
        if proc.returncode != 81:
            break
    return proc.returncode, output.decode(errors="replace")
