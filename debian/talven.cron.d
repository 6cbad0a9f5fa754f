# /etc/cron.d/talven: runs the TALVEN netmail file robot every 15 minutes as the ftn user.
#
# Use either this or the systemd timer (systemctl enable --now talven.timer), not both:
# two runs at once only wait for each other, but one schedule is enough. chronic (from the
# moreutils package) prints a run's output only when it fails, so cron mails only failed
# runs. Remove the '#' before the line below to enable it.
#
#*/15 * * * *	ftn	chronic /usr/bin/talven /etc/talven/talven.cnf
