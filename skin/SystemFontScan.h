#pragma once

/** The toolkit learns the system's fonts by opening every font file once per process, the first
    time any text is measured, drawn or a typeface is made: about 150 ms on a bare Linux system
    and seconds where many fonts are installed. Done on the message thread when the editor first
    opens, the user waits for it; so the editor starts it on a worker as soon as the editor shell
    exists (with the plug-in) and waits for it before it first builds a skin, measures or draws.

    The toolkit's font list is not made for two threads: everything of ours that touches fonts
    runs after waitUntilDone(), and the editor waits for the scan before it goes, so the toolkit
    never shuts down under a running scan. */
namespace SystemFontScan
{
    /** Starts the scan on a worker unless one is under way. The toolkit drops its font list when
        its last user in the process goes (a host that probes the plug-in and then loads it again),
        so every editor starts one; when the list is still there it costs a thread start. */
    void start();

    /** Returns when a started scan has finished; at once when none was started. */
    void waitUntilDone();
}
