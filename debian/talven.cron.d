# /etc/cron.d/talven: runs the TALVEN netmail file robot every 15 minutes as the ftn user.
#
# Use either this or the systemd timer (systemctl enable --now talven.timer), not both:
# two runs at once only wait for each other, but one schedule is enough. With --quiet a run
# prints no banner, so one with nothing to say prints nothing and cron mails only the runs
# that have a warning or an error to tell. Remove the '#' before the line below to enable it.
#
#*/15 * * * *	ftn	/usr/bin/talven --quiet /etc/talven/talven.cnf
