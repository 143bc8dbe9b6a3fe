// A module under the plug-in's file name that lacks its entry.

extern "C" __attribute__((visibility("default"))) int QuenfoldVersion()
{
    return 1;
}
