"""``python -m tavrel32 ARGS``: the command ``tavrel ARGS``."""

import sys

from ._tool import main

sys.exit(main())
