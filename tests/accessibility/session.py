"""The application under a virtual display, on a session bus and an
accessibility bus of the test's own, as a screen reader meets it."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77  # the exit status CTest reads as a skip

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"


def skip(reason):
    print("SKIPPED: " + reason, file=sys.stderr)
    sys.exit(SKIP)


def wait_for(what, seconds=60, step=0.1):
    """Polls `what` until it gives something true; None when it never does."""
    deadline = time.monotonic() + seconds
    while True:
        found = what()
        if found or time.monotonic() > deadline:
            return found
        time.sleep(step)


class Session:
    """Xvfb, a private session bus, the accessibility bus launched on it, and
    the application started there with a home of its own."""

    def __init__(self, binary, settings):
        for tool in ("Xvfb", "dbus-daemon", "dbus-send"):
            if not shutil.which(tool):
                skip(tool + " is not installed (scripts/setup installs it)")
        if not os.access(LAUNCHER, os.X_OK):
            skip("at-spi2-core is not installed (scripts/setup installs it)")
        self.processes = []
        self.folder = tempfile.TemporaryDirectory(prefix="sonivet-a11y-")
        self.env = dict(os.environ)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        self.home = os.path.join(self.folder.name, "home")
        runtime = os.path.join(self.folder.name, "runtime")
        os.makedirs(self.home)
        os.makedirs(runtime, mode=0o700)
        # The buses and the application keep their sockets and files here.
        self.env.update({"HOME": self.home, "XDG_RUNTIME_DIR": runtime})
        self._display()
        self._buses()
        self._application(binary, settings)

    def _start(self, arguments, **options):
        process = subprocess.Popen(arguments, env=self.env, **options)
        self.processes.append(process)
        return process

    def _display(self):
        read, write = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
                    pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        if not number:
            skip("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def _buses(self):
        bus = self._start(["dbus-daemon", "--session", "--nofork", "--print-address"],
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = bus.stdout.readline().strip()
        bus.stdout.close()
        if not address:
            skip("the private session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._start([LAUNCHER, "--launch-immediately"], stderr=subprocess.DEVNULL)

        def accessibility_bus():
            asked = subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply=literal",
                                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                   env=self.env, capture_output=True, text=True)
            return asked.stdout.strip() if asked.returncode == 0 else None

        address = wait_for(accessibility_bus, 30)
        if not address:
            skip("the accessibility bus did not start")
        # libatspi reads these when it is first imported. The application
        # finds the bus through the session bus: Qt ignores its address given
        # in the environment.
        os.environ["AT_SPI_BUS_ADDRESS"] = address
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            os.environ[name] = self.env[name]

    def _application(self, binary, settings):
        home = self.home
        config = os.path.join(home, "config", "Sonivet")
        os.makedirs(config)
        with open(os.path.join(config, "Sonivet.conf"), "w") as file:
            file.write("[General]\n" + "".join(f"{key}={value}\n" for key, value in settings.items()))
        self.env.update({
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "XDG_DATA_HOME": os.path.join(home, "data"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            # Live plays its demo and reaches no real sound device.
            "PULSE_SERVER": "unix:" + os.path.join(home, "no-server"),
        })
        self.app = self._start([binary])

    def accessible_application(self):
        """The application's root on the bus, once it is there."""
        try:
            import pyatspi
        except ImportError:
            skip("python3-pyatspi is not installed (scripts/setup installs it)")

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for index in range(desktop.childCount):
                child = desktop.getChildAtIndex(index)
                try:
                    if child is not None and child.get_process_id() == self.app.pid:
                        return child
                except Exception:
                    pass
            return None

        return wait_for(find, 60, 0.25)

    def close(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.folder.cleanup()
