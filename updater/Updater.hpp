#pragma once

// Update mode of the updater, as the softphone starts it (its per-run copy) before it quits:
//   --pid <softphone's process id> --installer <package> --sha256 <hex> --size <bytes> --signature <base64>
//   --restart <softphone's program> --log <update log>
// and, for a service other than the installed one (the tests'): --service-socket <path> --publisher-key <pem>, and
// for a shorter wait (the tests'): --exit-wait-ms <milliseconds, 5 minutes at most>.
// Waits for the softphone to end (5 minutes at most; when it does not, the update is not applied and the user is told
// so, as when the hand-over fails), checks the package again (size, SHA-256, the publisher's
// signature), hands it to the update service, or, when no service is installed, installs it through pkexec; starts
// the softphone again after a success; logs every step as " [helper] " lines of the update log. The exit code:
// 0 installed and restarted; 2 an option missing; 3 a value not valid; 4, 5 the package's size unreadable or wrong;
// 6, 7 its SHA-256 unreadable or wrong; 8 its signature not the publisher's; 9, 10 the softphone cannot be waited
// for; 11 the hand-over failed; 12 the installation did not succeed; 13 installed but the softphone did not start;
// 14 the package changed before it could be opened.
int runUpdateMode(int argc, const char *const *argv);
