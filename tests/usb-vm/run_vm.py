#!/usr/bin/env python3
"""The instrument over a real USB stack.

Boots a virtual machine (QEMU, software emulation) with Debian's kernel,
whose dummy_hcd joins a USB device controller to a host controller. Inside,
kv-instrument-gadget presents the simulated instrument as a USB device and
kv-fetch loads from it through the libusb backend. Every case runs the same
scenario over the simulator's socket on this machine as well; both must end
alike: exit status, JSON, messages, picture. Cases without a socket twin
(permissions, a replug, the benchmark) check their own results.

The kernel package is fetched once from Debian's registry with apt-get
download and kept in the build folder; the initramfs (busybox, the kernel's
USB modules, the programs and the libraries they need) is made anew each
run. Exits with 77 (skipped) only when QEMU cannot run.
"""
import argparse
import base64
import glob
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
# The machine's clock counts executed instructions (16 ns each) instead of
# following the host's: on a busy host the emulator is often descheduled
# for seconds, which would otherwise fire the 2 s transfer time-outs inside
# the machine at random. While the machine idles its clock skips ahead.
# The benchmark's figures are therefore in the machine's own time.
ICOUNT = os.environ.get("KV_USB_VM_ICOUNT", "shift=4,sleep=off")
MODULES = ["usb-common", "usbcore", "udc-core", "dummy_hcd", "configfs", "libcomposite", "usb_f_fs"]

# Each case: a name, the scenario lines added to the demo scenario, and
# kv-fetch's arguments. "SLOTS" and "BMP" stand for files on either side.
CASES = [
    ("load-figure", "", ["--slots", "SLOTS", "--bmp", "BMP"]),
    ("trace", "", ["--trace"]),
    ("error-letter", "fault FR03 error c\n", ["--slots", "SLOTS"]),
    ("parameter-error", "fault FR04:a1 error e\n", ["--slots", "SLOTS"]),
    ("silence", "fault FR02 silence\n", []),
    ("unplug-during-picture", "fault FR052 hang-up\n", ["--figure", "--trace"]),
    ("wrong-echo", "fault FR01 wrong-echo\n", []),
    ("short-reply", 'fault FR02 reply "\\x00\\x0cFR"\n', []),
    ("oversized-chunk", "picture-fault oversize-count\n", ["--figure"]),
    ("zero-length-chunks", "pixel-chunks 0 50 0 17\n", ["--bmp", "BMP"]),
    ("lone-ff", "picture-fault lone-ff\n", ["--figure"]),
    ("run-overrun", "picture-fault overrun\n", ["--figure"]),
    ("endless-empty-chunks", "pixel-chunks 0\n", ["--figure"]),
    ("never-ready", "picture-not-ready never\n", ["--figure"]),
]


def log(*words):
    print("usb-vm:", *words, flush=True)


def fail(message):
    log("FAILED:", message)
    sys.exit(1)


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


# ---------------------------------------------------------------- kernel

def kernel(cache):
    """vmlinuz and the module folder of Debian's kernel, fetched once."""
    os.makedirs(cache, exist_ok=True)
    found = glob.glob(os.path.join(cache, "boot", "vmlinuz-*"))
    if found and all(glob.glob(os.path.join(cache, "lib", "modules", "*", "kernel", "**", m + ".ko*"), recursive=True)
                     for m in MODULES):
        return found[0]
    debs = glob.glob(os.path.join(cache, "linux-image-*.deb"))
    if not debs:
        depends = subprocess.run(["apt-cache", "depends", "linux-image-amd64"], capture_output=True, text=True).stdout
        package = re.search(r"Depends: (linux-image-\S+)", depends)
        if not package:
            fail("apt-cache does not know linux-image-amd64; run apt-get update")
        log("fetching", package.group(1), "from Debian's registry (once; kept in", cache + ")")
        got = subprocess.run(["apt-get", "download", package.group(1)], cwd=cache, capture_output=True, text=True)
        debs = glob.glob(os.path.join(cache, "linux-image-*.deb"))
        if got.returncode != 0 or not debs:
            fail("apt-get download " + package.group(1) + " failed: " + got.stderr.strip())
    patterns = ["./boot/vmlinuz-*"] + ["*/" + m + ".ko*" for m in MODULES]
    deb = subprocess.Popen(["dpkg-deb", "--fsys-tarfile", debs[0]], stdout=subprocess.PIPE)
    run(["tar", "-x", "-C", cache, "--wildcards"] + patterns, stdin=deb.stdout)
    deb.wait()
    found = glob.glob(os.path.join(cache, "boot", "vmlinuz-*"))
    if not found:
        fail("no vmlinuz in " + debs[0])
    return found[0]


# ------------------------------------------------------------- initramfs

def libraries(program):
    out = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    paths = re.findall(r"(/\S+) \(0x", out)
    return [p for p in paths if os.path.exists(p)]


def initramfs(work, cache, programs, scenarios, slots, cases_sh, init):
    root = os.path.join(work, "root")
    for d in ["bin", "lib/modules", "etc", "proc", "sys", "dev", "tmp", "scenarios"]:
        os.makedirs(os.path.join(root, d), exist_ok=True)
    shutil.copy("/bin/busybox", os.path.join(root, "bin/busybox"))
    applets = subprocess.run(["/bin/busybox", "--list"], capture_output=True, text=True).stdout.split()
    for a in applets:
        if a != "busybox":
            os.symlink("busybox", os.path.join(root, "bin", a))
    for m in MODULES:
        path = glob.glob(os.path.join(cache, "lib", "modules", "*", "kernel", "**", m + ".ko"), recursive=True)
        shutil.copy(path[0], os.path.join(root, "lib/modules", m + ".ko"))
    needed = set()
    for p in programs:
        run(["strip", "--strip-debug", "-o", os.path.join(root, "bin", os.path.basename(p)), p])
        needed.update(libraries(p))
    for lib in needed:
        target = os.path.join(root, lib.lstrip("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if not os.path.exists(target):
            shutil.copy(os.path.realpath(lib), target)
    for name, text in scenarios.items():
        with open(os.path.join(root, "scenarios", name + ".scenario"), "w") as f:
            f.write(text)
    shutil.copy(slots, os.path.join(root, "scenarios", "demo.slots"))
    with open(os.path.join(root, "etc/passwd"), "w") as f:
        f.write("root:x:0:0:root:/root:/bin/sh\noperator:x:1000:1000:operator:/tmp:/bin/sh\n")
    with open(os.path.join(root, "etc/group"), "w") as f:
        f.write("root:x:0:\nplugdev:x:46:operator\noperator:x:1000:\n")
    with open(os.path.join(root, "cases.sh"), "w") as f:
        f.write(cases_sh)
    shutil.copy(init, os.path.join(root, "init"))
    os.chmod(os.path.join(root, "init"), 0o755)
    image = os.path.join(work, "initrd.gz")
    files = subprocess.run(["find", "."], cwd=root, capture_output=True, text=True, check=True).stdout
    with open(image, "wb") as out:
        cpio = subprocess.Popen(["cpio", "-o", "-H", "newc", "--quiet", "-R", "+0:+0"], cwd=root,
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        gz = subprocess.Popen(["gzip", "-1"], stdin=cpio.stdout, stdout=out)
        cpio.stdout.close()
        cpio.stdin.write(files.encode())
        cpio.stdin.close()
        if cpio.wait() != 0 or gz.wait() != 0:
            fail("cpio could not pack the initramfs")
    return image


# ----------------------------------------------------------------- cases

def shell_args(args):
    out = []
    for a in args:
        out.append({"SLOTS": "/scenarios/demo.slots", "BMP": "/tmp/case.bmp"}.get(a, a))
    return " ".join(out)


def cases_script(extra):
    lines = []
    for name, _, args in CASES:
        lines += [f"plug {name}", f"fetch {name} {shell_args(args)}", "unplug"]
    return "\n".join(lines) + "\n" + extra


# What the machine runs besides the socket twins: an ordinary user without
# and then with the udev rule's effect, one process that loads across a
# replug, and the benchmark.
SPECIAL = r"""
plug demo
# The operator's session has its own runtime folder, as a desktop login gives.
mkdir -p /tmp/run-1000 && chown 1000:1000 /tmp/run-1000 && chmod 0700 /tmp/run-1000
node=$(instrument_node)
echo "@@NODE $node $(stat -c '%a %U %G' $node)"
su -s /bin/sh operator -c 'XDG_RUNTIME_DIR=/tmp/run-1000 kv-fetch --slots /scenarios/demo.slots' >/tmp/out 2>/tmp/err
emit user-without-rule $?
# What the rule does when the instrument is plugged in: group plugdev, 0660.
chgrp plugdev $node && chmod 0660 $node
su -s /bin/sh operator -c 'XDG_RUNTIME_DIR=/tmp/run-1000 kv-fetch --slots /scenarios/demo.slots' >/tmp/out 2>/tmp/err
emit user-with-rule $?

# One process loads, the instrument is unplugged and plugged in again (a
# new address), and the same process loads again.
rm -f /tmp/replug-wanted /tmp/replugged
kv-usb-replug /tmp/replug-wanted /tmp/replugged >/tmp/out 2>/tmp/err &
CLIENT=$!
i=0
while [ ! -f /tmp/replug-wanted ] && [ $i -lt 300 ] && kill -0 $CLIENT 2>/dev/null; do usleep 100000; i=$((i + 1)); done
before=$(instrument_node)
unplug
plug demo
echo "@@REPLUG $before $(instrument_node)"
touch /tmp/replugged
wait $CLIENT
emit replug-in-one-process $?

unplug
# The instrument is unplugged while the host waits for a picture chunk.
plug silent-picture
kv-fetch --figure --trace >/tmp/out 2>/tmp/err &
FETCH=$!
i=0
while ! grep -q '30 35 32' /tmp/err && [ $i -lt 300 ]; do usleep 50000; i=$((i + 1)); done
usleep 300000
unplug
wait $FETCH
emit unplug-while-waiting $?

plug demo
bench_usb_load >/tmp/out 2>/tmp/err
emit benchmark $?
unplug
"""


def parse(console):
    """The cases the machine reported: name -> dict(rc, out, err, bmp)."""
    results, current, section = {}, None, None
    for line in console.splitlines():
        line = line.strip()
        if line.startswith("@@CASE "):
            _, name, rc = line.split()
            current = {"rc": int(rc), "out": "", "err": "", "bmp": None}
            results[name] = current
            section = None
        elif current is None:
            continue
        elif line == "@@STDOUT":
            section = "out"
        elif line == "@@STDERR":
            section = "err"
        elif line.startswith("@@BMP "):
            current["bmp"] = line.split()[1]
        elif line == "@@END":
            for key in ("out", "err"):
                current[key] = base64.b64decode(current[key]).decode("utf-8", "replace")
            current, section = None, None
        elif section:
            current[section] += line
    return results


def socket_run(bin_dir, work, name, scenario, args, slots):
    """The same case over the simulator's socket on this machine."""
    runtime = tempfile.mkdtemp(prefix="kv-usbvm-", dir=work)
    os.chmod(runtime, 0o700)
    path = os.path.join(runtime, name + ".scenario")
    with open(path, "w") as f:
        f.write(scenario)
    ready = os.path.join(runtime, "ready")
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    sim = subprocess.Popen([os.path.join(bin_dir, "kv-instrument-sim"), "--scenario", path, "--ready-file", ready],
                           env=env, stdout=subprocess.DEVNULL)
    try:
        for _ in range(500):
            if os.path.exists(ready) or sim.poll() is not None:
                break
            time.sleep(0.01)
        if not os.path.exists(ready):
            fail("kv-instrument-sim did not start for " + name)
        bmp = os.path.join(runtime, "case.bmp")
        argv = [{"SLOTS": slots, "BMP": bmp}.get(a, a) for a in args]
        done = subprocess.run([os.path.join(bin_dir, "kv-fetch")] + argv, env=env, capture_output=True,
                              text=True, timeout=300)
        digest = None
        if os.path.exists(bmp):
            digest = subprocess.run(["sha256sum", bmp], capture_output=True, text=True).stdout.split()[0]
        return {"rc": done.returncode, "out": done.stdout, "err": done.stderr, "bmp": digest}
    finally:
        os.kill(sim.pid, signal.SIGTERM)
        sim.wait()
        shutil.rmtree(runtime, ignore_errors=True)


def same_trace(text):
    # The trace names its backend; everything else must match.
    return re.sub(r"^usb (socket|usb) +", "usb ", text, flags=re.M)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of kv-fetch, kv-instrument-sim, kv-instrument-gadget")
    parser.add_argument("--bench", required=True, help="the benchmark program for inside the machine")
    parser.add_argument("--replug", required=True, help="the replug client for inside the machine")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--cache", required=True, help="where the kernel package is kept")
    parser.add_argument("--timeout", type=int, default=900)
    parser.add_argument("--cases", help="only these cases, comma-separated (while working on one)")
    options = parser.parse_args()
    global CASES, SPECIAL
    if options.cases:
        wanted = options.cases.split(",")
        CASES = [c for c in CASES if c[0] in wanted]
        SPECIAL = ""

    qemu = shutil.which("qemu-system-x86_64")
    if not qemu or subprocess.run([qemu, "--version"], capture_output=True).returncode != 0:
        log("SKIPPED: qemu-system-x86_64 cannot run here (scripts/setup installs qemu-system-x86)")
        return SKIP

    demo = open(os.path.join(options.source, "resources/sim/demo.scenario")).read()
    slots = os.path.join(options.source, "resources/sim/demo.slots")
    scenarios = {name: demo + "\n" + extra for name, extra, _ in CASES}
    scenarios["demo"] = demo
    scenarios["silent-picture"] = demo + "\nfault FR052 silence\n"

    vmlinuz = kernel(options.cache)
    work = tempfile.mkdtemp(prefix="kv-usb-vm-")
    try:
        programs = [os.path.join(options.bin, p) for p in ("kv-fetch", "kv-instrument-gadget")]
        programs += [options.bench, options.replug]
        image = initramfs(work, options.cache, programs, scenarios, slots, cases_script(SPECIAL),
                          os.path.join(options.source, "tests/usb-vm/init"))
        log("initramfs", os.path.getsize(image) // 1024, "KiB; booting", os.path.basename(vmlinuz))
        console_path = os.path.join(work, "console.txt")
        started = time.monotonic()
        with open(console_path, "wb") as console:
            vm = subprocess.Popen([qemu, "-accel", "tcg", "-icount", ICOUNT, "-m", "512", "-smp", "1", "-nographic",
                                   "-no-reboot",
                                   "-kernel", vmlinuz, "-initrd", image,
                                   # A busy host slows the emulated timer; the kernel's
                                   # check of it would then stop the boot.
                                   "-append", "console=ttyS0 quiet loglevel=3 panic=-1 no_timer_check"],
                                  stdin=subprocess.DEVNULL, stdout=console, stderr=subprocess.STDOUT)
            try:
                # The socket twins run meanwhile.
                expected = {name: socket_run(options.bin, work, name, scenarios[name], args, slots)
                            for name, _, args in CASES}
                if SPECIAL:
                    expected["user-with-rule"] = socket_run(options.bin, work, "demo", demo, ["--slots", "SLOTS"],
                                                            slots)
                vm.wait(timeout=max(1, options.timeout - (time.monotonic() - started)))
            except subprocess.TimeoutExpired:
                pass
            finally:
                if vm.poll() is None:
                    os.kill(vm.pid, signal.SIGKILL)
                    vm.wait()
                    log("the machine did not power off in time; its console:")
                    sys.stdout.write(open(console_path, errors="replace").read()[-6000:])
                    fail("timed out")
        text = open(console_path, errors="replace").read()
        log(f"the machine ran {time.monotonic() - started:.0f} s")
        return check(text, expected)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def check(text, expected):
    results = parse(text)
    failures = []
    for line in text.splitlines():
        if line.startswith("@@FAIL") or line.startswith("@@NODE") or line.startswith("@@REPLUG"):
            log(line.strip())
            if line.startswith("@@FAIL"):
                failures.append(line.strip())
    if "@@DONE" not in text:
        failures.append("the machine did not finish its cases")
        sys.stdout.write(text[-6000:])

    def differ(name, want, got):
        for key in ("rc", "out", "err", "bmp"):
            a, b = want[key], got[key]
            if key == "err":
                a, b = same_trace(a), same_trace(b)
            if a != b:
                failures.append(f"{name}: {key} over USB differs from the socket:\n--- socket\n{a}\n--- usb\n{b}")

    for name, want in expected.items():
        got = results.get(name)
        if got is None:
            failures.append(name + ": no result from the machine")
            continue
        differ(name, want, got)
        log(f"{name}: exit {got['rc']}", got["err"].strip().splitlines()[-1] if got["err"].strip() else "")

    if not SPECIAL:
        return finish(failures)
    denied = results.get("user-without-rule")
    if not denied or denied["rc"] != 1 or "[4]" not in denied["err"] or "70-kv-instrument.rules" not in denied["err"]:
        failures.append("an ordinary user without the rule: expected result 4 naming the rule, got "
                        + repr(denied))
    else:
        log("user-without-rule:", denied["err"].strip())
    waiting = results.get("unplug-while-waiting")
    if not waiting or waiting["rc"] != 1 or "[7]" not in waiting["err"] or "close result 0" not in waiting["err"]:
        failures.append("an unplug while the host waits: expected result 7 and the device closed, got "
                        + repr(waiting))
    else:
        log("unplug-while-waiting:", waiting["err"].strip().splitlines()[-1])
    replug = results.get("replug-in-one-process")
    if not replug or replug["rc"] != 0:
        failures.append("loads across a replug in one process: " + repr(replug))
    else:
        log("replug-in-one-process:", replug["out"].strip())
    bench = results.get("benchmark")
    if not bench or bench["rc"] != 0:
        failures.append("the benchmark in the machine: " + repr(bench))
    else:
        sys.stdout.write(bench["out"])

    return finish(failures)


def finish(failures):
    for f in failures:
        log("FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
