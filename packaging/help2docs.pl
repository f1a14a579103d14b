#!/usr/bin/perl
# Writes a manual page (roff) or a bash completion script from the --help text of a built program,
# so both always say what the program itself says. Reads the help layouts of CLI11 and of Qt's
# QCommandLineParser: a "Usage:" line, description paragraphs, and sections ("Options:") whose
# entries are a name indented by two spaces, its description after a gap of two or more spaces,
# continued on lines indented further. With --commands, each command listed under "Subcommands:"
# is documented from its own --help as well.
#
#   help2docs.pl --man --name NAME --summary TEXT --version TEXT [--extra FILE] [--commands] PROGRAM
#   help2docs.pl --completion PROGRAM
use strict;
use warnings;
use Getopt::Long;

my ($man, $completion, $commands, $name, $summary, $version, $extra);
GetOptions('man' => \$man, 'completion' => \$completion, 'commands' => \$commands, 'name=s' => \$name,
           'summary=s' => \$summary, 'version=s' => \$version, 'extra=s' => \$extra)
  and @ARGV == 1 and ($man xor $completion) or die "usage: see the head of $0\n";
my $program = $ARGV[0];

# The help of PROGRAM (with ARGS before --help), parsed into usage, paragraphs and sections.
sub Help {
  my @args = @_;
  open(my $pipe, '-|', $program, @args, '--help') or die "$0: cannot run $program: $!\n";
  my @lines = <$pipe>;
  close($pipe) or die "$0: $program @args --help failed\n";
  my %help = (usage => '', paragraphs => [], sections => []);
  my ($section, $entry, $paragraph);
  for my $line (@lines) {
    chomp $line;
    $line =~ s/\s+$//;
    if ($line =~ /^Usage:\s*(.*)/) {
      $help{usage} = $1;
      ($section, $entry, $paragraph) = ();
    } elsif ($line =~ /^([A-Z][\w ]*):$/) {
      $section = {title => $1, entries => []};
      push @{$help{sections}}, $section;
      ($entry, $paragraph) = ();
    } elsif ($line eq '') {
      $paragraph = undef;
    } elsif ($section && $line =~ /^  (\S.*?)(?:\s{2,}(\S.*))?$/) {
      my ($names, $text) = ($1, $2);
      # "-h, --help" (Qt) is read as "-h,--help" (CLI11).
      $entry = {name => $names =~ s/,\s+(?=-)/,/gr, text => [defined $text ? $text : ()]};
      push @{$section->{entries}}, $entry;
    } elsif ($entry && $line =~ /^\s{3,}(\S.*)/) {
      push @{$entry->{text}}, $1;
    } else {
      # Text outside the sections: the description, or a footer after them.
      ($section, $entry) = ();
      push @{$help{paragraphs}}, $paragraph = [] unless $paragraph;
      push @$paragraph, $line =~ s/^\s+//r;
    }
  }
  return \%help;
}

# The names of the commands a help lists under "Subcommands:".
sub Commands {
  my ($help) = @_;
  return map { $_->{name} =~ s/\s.*//r }
         map { @{$_->{entries}} } grep { $_->{title} eq 'Subcommands' } @{$help->{sections}};
}

# Option names in an entry's name: "-o,--output TEXT" gives -o and --output; positionals give none.
sub OptionNames {
  my ($entry) = @_;
  my ($names) = split /\s+/, $entry->{name};
  return grep { /^-/ } map { s/^!//r } split /,/, $names;
}

# Text made safe for roff: backslashes escaped, a leading dot or quote neutralised, minus signs kept.
sub Roff {
  my ($text) = @_;
  $text =~ s/\\/\\e/g;
  $text =~ s/-/\\-/g;
  $text =~ s/^([.'])/\\&$1/;
  return $text;
}

# An entry's name: option names in bold, value names and notes as they are.
sub RoffName {
  my ($name) = @_;
  my ($names, $rest) = split /\s+/, $name, 2;
  my $out = join ', ', map { /^-/ ? '\fB' . Roff($_) . '\fR' : '\fI' . Roff($_) . '\fR' } split /,\s*/, $names;
  return defined $rest ? "$out " . Roff($rest) : $out;
}

sub RoffParagraphs {
  my ($help) = @_;
  return join '', map { ".PP\n" . join('', map { Roff($_) . "\n" } @$_) } @{$help->{paragraphs}};
}

# The sections of a help, each titled by its name unless it is UNTITLED; SKIP is left out.
sub RoffSections {
  my ($help, $skip, $untitled) = @_;
  my $out = '';
  for my $section (@{$help->{sections}}) {
    next if $skip && $section->{title} eq $skip;
    $out .= ".PP\n" . Roff($section->{title}) . ":\n" unless $untitled && $section->{title} eq $untitled;
    for my $entry (@{$section->{entries}}) {
      $out .= ".TP\n" . RoffName($entry->{name}) . "\n";
      $out .= join("", map { Roff($_) . "\n" } @{$entry->{text}});
    }
  }
  return $out;
}

# Whether an option entry takes a value: a type after its names ("-o,--output TEXT").
sub TakesValue {
  my ($entry) = @_;
  my ($names, $type) = split /\s+/, $entry->{name};
  return defined $type && $names =~ /^-/;
}

# The values an option offers ("--encoding TEXT:{UTF-8,UTF-16}"), or none.
sub OptionValues {
  my ($entry) = @_;
  return $entry->{name} =~ /\{([^}]*)\}/ ? split(/,/, $1) : ();
}

my $help = Help();
if ($completion) {
  my @commands = Commands($help);
  my $cases = "        '') options='" . join(' ', map { OptionNames($_) } map { @{$_->{entries}} }
                                              @{$help->{sections}}) . "' ;;\n";
  my %values;
  for my $command (@commands) {
    my $sub = Help($command);
    my @entries = map { @{$_->{entries}} } @{$sub->{sections}};
    my $valued = join ' ', map { OptionNames($_) } grep { TakesValue($_) } @entries;
    $cases .= "        $command) options='" . join(' ', map { OptionNames($_) } @entries) . "'; valued='$valued' ;;\n";
    for my $entry (grep { OptionValues($_) } @entries) {
      $values{$_} = join ' ', OptionValues($entry) for OptionNames($entry);
    }
  }
  my $value_cases = join '', map { "        $_) COMPREPLY=(\$(compgen -W '$values{$_}' -- \"\$cur\")); return ;;\n" }
                             sort keys %values;
  my $list = join ' ', @commands;
  my $pattern = join '|', @commands;
  my $function = '_' . ($program =~ s{.*/}{}r =~ s/\W/_/gr);
  my $command_name = $program =~ s{.*/}{}r;
  print <<"EOF";
# bash completion for $command_name: commands, their options, the values an option offers, then
# file names: any file after an option that takes one, else dictionaries, source texts and folders.
# Generated by the build from the program's --help.
$function()
{
    local cur prev words cword
    _init_completion || return

    local command='' options valued='' i
    for ((i = 1; i < cword; i++)); do
        case \${words[i]} in
            $pattern) command=\${words[i]}; break ;;
        esac
    done
    case \$command in
$cases    esac
    case \$prev in
$value_cases    esac
    if [[ \$cur == -* ]]; then
        COMPREPLY=(\$(compgen -W "\$options" -- "\$cur"))
    elif [[ -z \$command ]]; then
        COMPREPLY=(\$(compgen -W '$list' -- "\$cur"))
    elif [[ " \$valued " == *" \$prev "* ]]; then
        _filedir
    else
        _filedir '@(mdx|mdd|txt|MDX|MDD|TXT)'
    fi
} &&
    complete -F $function $command_name
EOF
  exit 0;
}

defined $name && defined $summary && defined $version or die "$0: --man needs --name, --summary and --version\n";
my @commands = $commands ? Commands($help) : ();
my $out = '.TH ' . uc(Roff($name)) . ' 1 "" "' . Roff($version) . "\" \"User Commands\"\n";
$out .= ".SH NAME\n" . Roff($name) . ' \- ' . Roff($summary) . "\n";
$out .= ".SH SYNOPSIS\n";
my @usages = ($help->{usage}, map { Help($_)->{usage} } @commands);
$out .= join(".br\n", map { Roff($_) . "\n" } @usages);
$out .= ".SH DESCRIPTION\n" . RoffParagraphs($help);
$out .= ".SH OPTIONS\n" . RoffSections($help, 'Subcommands', 'Options');
if (@commands) {
  $out .= ".SH COMMANDS\n";
  for my $command (@commands) {
    my $sub = Help($command);
    $out .= '.SS ' . Roff($command) . "\n.B " . Roff($sub->{usage}) . "\n";
    $out .= RoffParagraphs($sub) . RoffSections($sub);
  }
}
if ($extra) {
  open(my $in, '<', $extra) or die "$0: $extra: $!\n";
  local $/;
  $out .= <$in>;
}
print $out;
