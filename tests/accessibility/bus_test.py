"""Live as a screen reader meets it over the accessibility bus: every reading
has a value it can read, the pickers' press chooses, and an open menu is in
the tree. Usage: bus_test.py PATH_TO_SONIVET"""

import subprocess
import sys
import time
import unittest
import warnings

from session import Session, wait_for

BINARY = sys.argv.pop(1) if len(sys.argv) > 1 else "sonivet"
# A user past the welcome and Live's onboarding, in Live's scope.
SETTINGS = {"welcomeSeen": 1, "mode": "live", "live.onboardingDone": "true"}


def elements(root):
    """Every element under root, depth first, skipping any that went away."""
    stack = [root]
    while stack:
        element = stack.pop()
        yield element
        try:
            count = element.childCount
        except Exception:
            continue
        for index in reversed(range(count)):
            try:
                child = element.getChildAtIndex(index)
            except Exception:
                continue
            if child is not None:
                stack.append(child)


def role(element):
    return element.getRoleName()


def states(element):
    import pyatspi
    state = element.getState()
    return {name for name, value in (("checked", pyatspi.STATE_CHECKED), ("focusable", pyatspi.STATE_FOCUSABLE),
                                      ("showing", pyatspi.STATE_SHOWING)) if state.contains(value)}


def text_of(element):
    text = element.queryText()
    return text.getText(0, -1)


def press(element, *names):
    """Runs the first of the element's actions named one of `names`."""
    actions = element.queryAction()
    offered = [actions.getName(i) for i in range(actions.nActions)]
    for name in names:
        if name in offered:
            return actions.doAction(offered.index(name))
    raise AssertionError(f"{element.name} offers {offered}, none of {names}")


class LiveOnTheBus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # pyatspi calls libatspi's older names.
        warnings.simplefilter("ignore", DeprecationWarning)
        cls.session = Session(BINARY, SETTINGS)
        cls.app = cls.session.accessible_application()
        if cls.app is None:
            cls.session.close()
            raise AssertionError("the application never appeared on the accessibility bus")

    @classmethod
    def tearDownClass(cls):
        cls.session.close()

    def find(self, name, role_name=None, seconds=30, not_roles=()):
        def look():
            for element in elements(self.app):
                try:
                    if element.name == name and (role_name is None or role(element) == role_name) \
                            and role(element) not in not_roles:
                        return element
                except Exception:
                    continue
            return None
        found = wait_for(look, seconds, 0.25)
        self.assertIsNotNone(found, f"no {role_name or 'element'} named {name!r} on the bus")
        return found

    def test_readings_are_read_as_text_and_numbers(self):
        meter = self.find("Input peak level")
        value = meter.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue), (-60, 0))
        self.assertTrue(wait_for(lambda: "dBFS" in text_of(meter), 30), text_of(meter))
        for name in ("Oscilloscope display", "Momentary", "Integrated", "Time/div"):
            with self.subTest(name):
                self.assertTrue(wait_for(lambda: text_of(self.find(name)).strip(), 30), f"{name} reads nothing")

    def test_a_changing_reading_is_told_without_flooding(self):
        import pyatspi
        from gi.repository import GLib
        told = {}

        def heard(event):
            if event.source is not None and event.source.name == "Input peak level":
                told.setdefault(event.source.path, []).append(event.any_data)

        kind = "object:text-changed:insert"
        pyatspi.Registry.registerEventListener(heard, kind)
        GLib.timeout_add(4000, pyatspi.Registry.stop)
        started = time.monotonic()
        pyatspi.Registry.start()
        listened = time.monotonic() - started
        pyatspi.Registry.deregisterEventListener(heard, kind)
        self.assertTrue(told, "the demo's changing level was never told")
        for texts in told.values():
            # Told twice a second at most, however often the level changes.
            self.assertLessEqual(len(texts), 2 * listened + 2, texts)
            self.assertTrue(all("dBFS" in text for text in texts), texts)

    def test_a_slider_gives_and_takes_its_setting(self):
        # The acquisition's trigger point: from 0 to 100 % before the trigger.
        slider = self.find("Trigger point (pre-trigger)", "slider")
        value = slider.queryValue()
        self.assertEqual((value.minimumValue, value.maximumValue), (0, 1))
        value.currentValue = 0.25
        self.assertTrue(wait_for(lambda: text_of(slider) == "25 % before", 10), text_of(slider))
        self.assertAlmostEqual(value.currentValue, 0.25)

    def test_a_stepper_is_one_named_stop(self):
        stepper = self.find("Time/div")
        self.assertIn("focusable", states(stepper))
        self.assertEqual(stepper.childCount, 0, "its buttons are not stops of their own")
        before = text_of(stepper)
        press(stepper, "Increase")
        self.assertTrue(wait_for(lambda: text_of(stepper) != before, 10))
        press(stepper, "Decrease")
        self.assertTrue(wait_for(lambda: text_of(stepper) == before, 10))

    def test_pressing_a_display_segment_chooses_it(self):
        for segment, display in (("XY", "XY display: channel 1 across, channel 2 up"),
                                 ("Scope", "Oscilloscope display")):
            with self.subTest(segment):
                button = self.find(segment, "radio button")
                press(button, "Press")
                shown = self.find(display)
                self.assertTrue(wait_for(lambda: "showing" in states(shown), 10), f"{display} not shown")
                self.assertIn("checked", states(button))

    def test_an_open_menu_is_in_the_tree(self):
        # The toolbar's button, not the menu bar's items.
        export = self.find("Export", not_roles=("menu", "menu item"))
        press(export, "Press", "ShowMenu")
        item = self.find("Save Display Image…", "menu item")
        self.assertIn("showing", states(item))
        subprocess.run(["xdotool", "key", "Escape"], env=self.session.env, check=False)


if __name__ == "__main__":
    unittest.main()
