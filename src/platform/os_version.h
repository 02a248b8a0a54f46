// The operating system's major version (the kernel's), with a test override.
#pragma once

int OperatingSystemMajorVersion();

// Test seam: 0 restores the real value.
void SetOperatingSystemMajorVersionForTesting(int major);
